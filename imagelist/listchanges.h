// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QList>
#include <QUndoCommand>

#include <functional>
#include <utility>
#include <vector>

class ImageListModel;

// The steps of the list's undo stack, one kind of command per kind of change. The list makes
// each change itself, as the user asked for it, and pushes its step afterwards: a step's first
// redo() finds its change made. A step keeps what its change touched, never the whole list
// unless the whole list was replaced. Undoing a step selects the rows selected before it (what
// it brought back or moved), redoing it those selected after it.
class ListChange : public QUndoCommand {
public:
    // Shows a step undone or redone: runs the change it is given on the model, then selects
    // exactly these ascending rows, the first the current one.
    using Step = std::function<void(const std::function<void()>& change, const QList<int>& rows)>;
    // The rows selected before the change and after it, ascending.
    struct Selected {
        QList<int> before;
        QList<int> after;
    };

    void redo() final;
    void undo() final;

protected:
    ListChange(ImageListModel& model, Step step, Selected selected);

    // Makes the change again, or takes it back, in the model.
    virtual void makeAgain() = 0;
    virtual void takeBack() = 0;

    ImageListModel& model_;
    Selected selected_;

private:
    Step step_;
    bool made_ = true;
};

// Entries added after the last.
class EntriesAdded final : public ListChange {
public:
    EntriesAdded(ImageListModel& model, Step step, Selected selected, ListEntries added);

private:
    void makeAgain() override;
    void takeBack() override;

    ListEntries added_;
};

// The whole list replaced, as a list file replaces it.
class ListReplaced final : public ListChange {
public:
    ListReplaced(ImageListModel& model, Step step, Selected selected, ListEntries before,
                 ListEntries after);

private:
    void makeAgain() override;
    void takeBack() override;

    ListEntries before_;
    ListEntries after_;
};

// The entries at some rows removed.
class EntriesRemoved final : public ListChange {
public:
    // `rows` ascending, `removed` the entries that were there.
    EntriesRemoved(ImageListModel& model, Step step, Selected selected, QList<int> rows,
                   ListEntries removed);

private:
    void makeAgain() override;
    void takeBack() override;

    QList<int> rows_;
    ListEntries removed_;
};

// The entries put in another order: moved up or down, dragged or sorted.
class EntriesMoved final : public ListChange {
public:
    // `order` gives, for each new row, the old row of its entry.
    EntriesMoved(ImageListModel& model, Step step, Selected selected, std::vector<int> order);

private:
    void makeAgain() override;
    void takeBack() override;

    std::vector<int> order_;
};

// What changes of one text of some entries: the row, the text before and after.
struct TextChange {
    int row;
    QString before;
    QString after;
};

// What changes of one value of one entry: the row, the field (FIELD_REMARK for the remark), the
// value before and after.
struct ValueChange {
    int row;
    QString field;
    QString before;
    QString after;
};

// Values of entries' fields, the remark among them, typed, read from a table or taken from the
// photos. The typing of one value into the same fields of the same rows, one keystroke after
// another, is one step.
class ValuesChanged final : public ListChange {
public:
    // `changes` are the values that changed, of the (row, field) pairs of `addressed`: what the
    // user set, some of which may have held the value already. `typing` names the typing of one
    // selection (0 for a change not typed): steps of the same typing that address the same pairs
    // merge.
    ValuesChanged(ImageListModel& model, Step step, Selected selected,
                  std::vector<ValueChange> changes, std::vector<std::pair<int, QString>> addressed,
                  int typing);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void makeAgain() override;
    void takeBack() override;

    std::vector<ValueChange> changes_;
    std::vector<std::pair<int, QString>> addressed_;
    int typing_;
};

// The entries at some rows turned by quarter turns.
class EntriesTurned final : public ListChange {
public:
    EntriesTurned(ImageListModel& model, Step step, Selected selected, QList<int> rows,
                  int quarterTurns);

private:
    void makeAgain() override;
    void takeBack() override;

    QList<int> rows_;
    int quarterTurns_;
};

// Photos found in another place, each entry's path made the place it was found at.
class PathsRelinked final : public ListChange {
public:
    PathsRelinked(ImageListModel& model, Step step, Selected selected,
                  std::vector<TextChange> changes);

private:
    void makeAgain() override;
    void takeBack() override;

    std::vector<TextChange> changes_;
};
