// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

// The list of entries, whose selected entries the mouse drags to another place in it: Qt's drop
// indicator shows the line between entries where they land. Only a drag that this list's model
// recognises as its own latest drag lands; files dropped from other programs are the window's.
class EntryListView : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

signals:
    // The entries at `rows` (ascending) were dropped before the entry at `place` (after the last
    // when it is the count of entries).
    void entriesDropped(const QList<int>& rows, int place);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The place that a drop at `at` on the viewport takes: before the entry under it when in its
    // upper half, else after it; after the last entry below them all.
    int placeAt(QPoint at) const;
};
