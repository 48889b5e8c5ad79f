// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class ImageList;
class MosaroForm;
class QLabel;
class QLineEdit;
class QObject;

// The values of the ledger's own fields under the list: a box for each field of the list that is
// neither computed nor 備考 (which keeps its own field), showing the value the selected entries
// have in common, or nothing with the placeholder 「（複数の値）」 when their values differ. What
// is typed goes to every selected entry; what is typed for one selection into one box is one undo
// step. Like 備考:, a box that already shows the value leaves the typing in it untouched.
class FieldEditors {
public:
    // `undoKeys` filters the boxes' keys so that undo and redo reach the list's steps.
    FieldEditors(MosaroForm& form, ImageList& list, QObject* undoKeys);

    // A box for each value field of `fields`, in their order; shown while `ledger` is.
    void showFields(const QStringList& fields, bool ledger);
    // Shows the selected entries' values; the boxes take typing only while an entry is selected.
    void showSelected();
    // 上と同じ: gives the selected entries the values of the entry above the first of them, in
    // the fields that have boxes (備考 stays each photo's own); one undo step.
    void copyFromAbove();

    // The placeholder of a box whose selected entries hold different values.
    static const QString SEVERAL_VALUES;

private:
    void valueEdited(const QString& field, const QString& value);

    MosaroForm& form_;
    ImageList& list_;
    QObject* undoKeys_;
    QStringList shownFields_;
    struct Box {
        QString field;
        QLabel* label;
        QLineEdit* edit;
    };
    std::vector<Box> boxes_; // owned by the form's area
    // Set while the program itself puts a text in a box, which is nothing typed.
    bool showing_ = false;
    // The key of the undo step that typing for the shown selection into the box last typed in
    // makes; a new one for each selection and each box.
    int editKey_ = 1;
    QList<int> shownRows_;
    QString lastEdited_;
};
