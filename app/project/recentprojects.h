// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QStringList>

#include <functional>

class Dialogs;
class SettingsStore;

// 最近使った作業: the projects last saved or opened, newest first, kept with the settings. The
// menu is made anew each time it opens; a project that no longer exists is shown greyed out, and
// choosing it removes it from the list with a message naming it.
class RecentProjects : public QMenu {
public:
    static constexpr int kept = 10;

    // `open` opens a project that still exists.
    RecentProjects(SettingsStore& store, Dialogs& dialogs, std::function<void(const QString&)> open,
                   QWidget* parent);

    // `path` saved or opened: first in the list.
    void add(const QString& path);
    // Whether the menu shows the entry `action` greyed out: its project is gone.
    static bool shownGreyed(const QAction* action);

protected:
    // A vanished project is drawn as a disabled entry, yet it can be chosen.
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void fill();
    void choose(const QString& path);

    SettingsStore& store_;
    Dialogs& dialogs_;
    std::function<void(const QString&)> open_;
    QStringList projects_;
};
