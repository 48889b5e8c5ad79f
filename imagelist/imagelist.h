// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/imagelistmodel.h"

#include <QItemSelectionModel>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

class Dialogs;
struct ListAddition;

// The accepted image extensions, lower case, in their order.
inline const QStringList image_ext_list = {
    QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
    QStringLiteral(".jfif"), QStringLiteral(".png"),  QStringLiteral(".gif"),
    QStringLiteral(".tif"),  QStringLiteral(".tiff"), QStringLiteral(".bmp"),
    QStringLiteral(".dib"),  QStringLiteral(".heic"), QStringLiteral(".heif"),
    QStringLiteral(".avif"), QStringLiteral(".webp"),
};

// Whether `path`'s extension, lower-cased, is an accepted one.
bool isAcceptedImage(const QString& path);
// Whether `path` names a list file: it ends in ".txt" or ".TXT" exactly.
bool isListFile(const QString& path);

// The ordered list of image paths and its selection, without widgets: the window shows the model
// and its selection model in a list view. After every change made through `insert` it calls the
// change handler (the window's count and preview refresh); a failure of that handler goes on to
// the caller, except inside a list-file load, which reports it in a box of its own. Whatever
// changes many entries at once (insertAll, the moves, deleteSelected, reorder, setRemarks) is one
// change of the model, however many entries it touches. Each entry carries its remark through the
// moves and sorts; added entries have none, and a list file loads without remarks. So does its
// turn.
//
// Every change that a public call makes, however many entries and nested list files it takes,
// is one step of the list's undo stack (listchanges.h), which keeps the last UNDO_STEPS of them.
class ImageList {
public:
    explicit ImageList(Dialogs& dialogs);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    void setChangeHandler(std::function<void()> handler);

    ImageListModel* model() { return &model_; }
    QItemSelectionModel* selectionModel() { return &selection_; }

    // Adds one path, or loads a list file in place of the list, as planAddition plans it. List
    // files nest at most 16 deep and a list file that is already loading is refused; either
    // fails like an unreadable file, so a list file naming itself ends at once.
    void insert(const QString& filename);
    // Adds `paths` by insert's rules, path by path, list files included, and ends in the list,
    // selection and current entry that `insert` for each path ends in, with the same boxes in the
    // same order; but the model changes once, and the change handler is called once, for the
    // list as it ends, where the last of insert's calls of it would come among the boxes. A
    // failure of it goes where a failure of that last call goes. The list-file handlers are not
    // told: no line is refreshed on its own.
    void insertAll(const QStringList& paths);
    // Carries out what planAddition (listaddition.h) worked out, maybe on another thread.
    void apply(const ListAddition& addition);

    const ListEntries& entries() const { return model_.entries(); }
    // Each entry's path, in list order.
    QStringList get_file_list() const;
    // Whether any entry has a remark.
    bool hasRemarks() const;
    int count() const;
    // The selected positions in ascending order.
    QList<int> selectedRows() const;

    // Deletes the selected entries; nothing is selected afterwards.
    void deleteSelected();
    // Move every selected entry one place up (down); adjacent selected entries move as a block.
    // Nothing moves when the top (bottom) entry is selected. Returns whether anything moved.
    bool moveUp();
    bool moveDown();
    // Moves the entries at `rows` (ascending) together, in their order, to the place before the
    // entry at `place` (after the last when it is count()), and selects them there. Returns
    // whether anything moved.
    bool moveRowsTo(const QList<int>& rows, int place);
    // Puts the entries in the order that `order` gives as old rows (each row once, as the orders
    // of imageorder.h give them); nothing is selected afterwards.
    void reorder(const std::vector<int>& order);
    // Gives entries values of their fields, 備考 (FIELD_REMARK) being the remark: each names the
    // row, the field and the value, an empty value clearing the field. One step, holding only the
    // values that differ from those the entries had; none when nothing differs. Calls no change
    // handler: the count and the preview do not show values.
    //
    // Typing: calls one after another with the same `mergeKey` other than 0 that set the same
    // fields of the same rows are one step, whichever of those values each call changes; the
    // caller takes a new key when the typing starts anew (another selection, another field).
    // A step typed back to the values it began with is no step.
    void setValues(const std::vector<EntryValue>& values, int mergeKey = 0);
    // Gives the entries at `rows` one value of one field, as setValues does: a value typed into
    // the field of several selected entries at once.
    void setValue(const QList<int>& rows, const QString& field, const QString& value,
                  int mergeKey = 0);
    // Gives each entry the remark `remarks` holds for it, one per entry in the list's order;
    // entries without one keep theirs. As setValues, whose typing it shares.
    void setRemarks(const std::vector<std::optional<QString>>& remarks, int mergeKey = 0);
    // Whether any entry is turned.
    bool hasTurns() const;
    // Turns each selected entry a quarter turn more, clockwise or counter-clockwise.
    void turnSelected(bool clockwise);

    // Gives the entries at these rows the path of the place their photo was found at.
    void relink(const std::vector<std::pair<int, QString>>& paths);

    // Makes `entries` the list, the entry at `selected` selected and current (none when it is
    // out of the list), and forgets every step: what was done to the list before cannot be
    // undone into the list that replaced it. The entries of `missing` are marked as missing
    // photos. Calls no change handler.
    void open(const ListEntries& entries, const QStringList& missing, int selected = -1);

    // The steps that undo and redo the list's changes. Its clean state is the list as it was
    // opened, or as it was last saved.
    QUndoStack* undoStack() { return &undoStack_; }
    // Runs each step undone or redone, which calls no change handler itself; the work as it is
    // when none is set.
    void setStepHandler(std::function<void(const std::function<void()>& step)> handler);

    // The steps kept for undo.
    static constexpr int UNDO_STEPS = 200;

private:
    // Pushes a step that the list has made already.
    void pushStep(QUndoCommand* step);
    // Shows a step undone or redone (see ListChange::Step).
    void showStep(const std::function<void()>& change, const QList<int>& selected);
    // Puts the entries in the order that `order` gives as old rows and selects the rows
    // `selected`; one step.
    void moveEntries(const std::vector<int>& order, const QList<int>& selected);
    // Selects exactly these ascending rows; the first becomes the current one.
    void select(const QList<int>& rows);
    void notifyChanged();
    // The box of a list file that could not be loaded, and its log line with `reason`.
    void failedToLoad(const QString& filename, const QString& reason);

    Dialogs& dialogs_;
    std::function<void()> changed_;
    ImageListModel model_;
    QItemSelectionModel selection_{&model_};
    QUndoStack undoStack_;
    std::function<void(const std::function<void()>&)> stepHandler_;
};
