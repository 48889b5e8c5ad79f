// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/recentprojects.h"

#include "app/window/guarded.h"

#include "core/dialogs.h"
#include "core/usermessages.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStyleOptionMenuItem>

// Loads the stored list and fills the menu at once, so that its enabled state is right before it
// is first opened. Later openings fill it again, which brings the greyed entries up to date.
RecentProjects::RecentProjects(SettingsStore& store, Dialogs& dialogs,
                               std::function<void(const QString&)> open, QWidget* parent)
    : QMenu(QStringLiteral("最近使った作業"), parent)
    , store_(store)
    , dialogs_(dialogs)
    , open_(std::move(open))
    , projects_(store.load_recent_projects(kept))
{
    connect(this, &QMenu::aboutToShow, this, [this] { runGuarded([this] { fill(); }); });
    fill();
}

void RecentProjects::add(const QString& path)
{
    // A cleaned absolute path gives differing spellings of a location one form, so "a/../b" and
    // "b" in the same folder make one entry.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Removing before prepending moves a known project to the front without a duplicate. An
    // eleventh project pushes the oldest out.
    projects_.removeAll(absolute);
    projects_.prepend(absolute);
    while (projects_.size() > kept)
        projects_.removeLast();
    store_.save_recent_projects(projects_);
    menuAction()->setEnabled(true);
}

void RecentProjects::fill()
{
    clear();
    for (const QString& project : projects_) {
        QAction* entry = addAction(QDir::toNativeSeparators(project));
        entry->setData(!QFileInfo(project).isFile());
        // The path is captured by value because the loop's reference does not outlast this call.
        connect(entry, &QAction::triggered, this,
                [this, project] { runGuarded([&] { choose(project); }); });
    }
    menuAction()->setEnabled(!projects_.isEmpty());
}

void RecentProjects::choose(const QString& path)
{
    // Checked again on choosing, since the file may have vanished or come back after the menu was
    // filled.
    if (QFileInfo(path).isFile()) {
        open_(path);
        return;
    }
    // The entries are made anew when the menu next opens: the one chosen is still in use here.
    projects_.removeAll(path);
    store_.save_recent_projects(projects_);
    menuAction()->setEnabled(!projects_.isEmpty());
    dialogs_.information(
        BOX_TITLE, QStringLiteral("作業ファイル「%1」は見つからないため、最近使った作業から削除し"
                                  "ました。")
                       .arg(QDir::toNativeSeparators(path)));
}

bool RecentProjects::shownGreyed(const QAction* action)
{
    // An entry's data: whether its project was gone when the menu opened.
    return action->data().toBool();
}

void RecentProjects::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (shownGreyed(action)) {
        option->state &= ~QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
}
