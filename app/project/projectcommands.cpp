// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/projectcommands.h"

#include "app/preview/previewrefresh.h"
#include "app/window/mainwindow.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/usermessages.h"
#include "imagelist/imagelist.h"
#include "platform/platform.h"
#include "project/keptimages.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// So many missing photos are named in the question; a longer list would outgrow the screen.
constexpr qsizetype NAMED_MISSING = 10;

QString missingQuestion(const QString& project, const QStringList& missing)
{
    // With 12 missing photos, ten are named and a last line counts the other 2; with exactly ten,
    // that line is left out. The total in the question is the full 12 either way.
    QStringList named;
    for (const QString& photo : missing.first(std::min(missing.size(), NAMED_MISSING)))
        named.append(QDir::toNativeSeparators(photo));
    if (missing.size() > NAMED_MISSING)
        named.append(QStringLiteral("ほか%1枚").arg(missing.size() - NAMED_MISSING));
    return QStringLiteral("作業ファイル「%1」の写真のうち%2枚が見つかりません。\n\n%3\n\n"
                          "写真を別のフォルダーから探しますか？\n"
                          "（「いいえ」では、見つからない写真に印を付けて開きます）")
        .arg(QDir::toNativeSeparators(project))
        .arg(missing.size())
        .arg(named.join(u'\n'));
}

// The rows whose photos were found elsewhere, each with the path it was found at.
std::vector<std::pair<int, QString>> relinkedPaths(const ListEntries& asRead,
                                                   const ListEntries& found)
{
    // Compares the two lists row by row, so both must have the same length and order. Rows whose
    // path did not change are left out, and an empty result means nothing was found elsewhere.
    std::vector<std::pair<int, QString>> paths;
    for (qsizetype row = 0; row < asRead.size(); ++row)
        if (asRead.at(row).path != found.at(row).path)
            paths.emplace_back(int(row), found.at(row).path);
    return paths;
}

} // namespace

ProjectCommands::ProjectCommands(ImageList& list, SettingControls& controls,
                                 PreviewRefresh& refresh, Dialogs& dialogs, MainWindow& window)
    : list_(list)
    , controls_(controls)
    , refresh_(refresh)
    , dialogs_(dialogs)
    , window_(window)
{
}

void ProjectCommands::commandSave()
{
    save();
}

void ProjectCommands::commandSaveAs()
{
    // A cancelled dialog gives an empty name, which saveTo turns into doing nothing.
    saveTo(askProjectName(QStringLiteral("名前を付けて保存")));
}

bool ProjectCommands::commandOpen()
{
    const QString path = dialogs_.openFileName(
        QStringLiteral("作業を開く"), initialFolder(),
        {{QStringLiteral("モサロの作業ファイル"), QLatin1Char('*') + PROJECT_EXTENSION}});
    return !path.isEmpty() && open(path);
}

bool ProjectCommands::open(const QString& path)
{
    // Read into a local before anything is asked or replaced, so a file that fails to load costs
    // the user neither a question nor the current work.
    Project project;
    try {
        project = readProject(path);
    } catch (const std::exception&) {
        reportFailure("project not opened", std::current_exception(), dialogs_);
        return false;
    }
    // Comes before the list is touched: a cancel or a failed save here leaves the present work in
    // the window.
    if (!settleUnsavedChanges())
        return false;
    // Copied before findMissingPhotos writes new paths into the project. The difference between
    // the two lists is what show later applies as a relinking step.
    const ListEntries asRead = project.entries;
    if (!findMissingPhotos(path, project))
        return false;
    show(asRead, project);
    // Must follow show, since currentSettings reads the controls, which by then hold the project's
    // values. The photos are recorded under the paths the file names, not those where they were
    // found.
    takeAsFile(path, pathsOf(asRead), currentSettings());
    return true;
}

bool ProjectCommands::findMissingPhotos(const QString& path, Project& project)
{
    // Works in up to two passes: folders already known are tried without asking, and the user is
    // asked only about what is still missing. Found paths are written straight into the project.
    if (missingPhotos(project).isEmpty())
        return true;
    // Folders that moved for the project opened before are the first guess.
    const QStringList missing = relinker_.relink(project);
    if (missing.isEmpty())
        return true;
    // Cancel gives up the whole opening, No opens the project with the photos still missing, and
    // Yes goes on to the folder dialog.
    switch (dialogs_.question(BOX_TITLE, missingQuestion(path, missing))) {
    case Dialogs::Answer::Cancel:
        return false;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Yes:
        break;
    }
    const QString folder =
        dialogs_.folderName(QStringLiteral("写真を探すフォルダー"), QFileInfo(path).absolutePath());
    if (folder.isEmpty())
        return true; // the photos stay missing, as when the user answered no
    relinker_.lookIn(folder);
    // The photos still missing after this pass are not asked about again; show works them out anew
    // and hands them to the list to be marked.
    relinker_.relink(project);
    return true;
}

void ProjectCommands::show(const ListEntries& asRead, const Project& project)
{
    {
        // Opening and relinking can both change the selection; the hold keeps those changes from
        // refreshing the form halfway. One refresh follows once everything is in place.
        const PreviewRefresh::Hold hold(refresh_);
        // The entries are the file's own, but the missing ones are judged by the relinked project,
        // so a photo found elsewhere is not marked missing. Without a stored selection, row 0 is
        // selected.
        list_.open(asRead, missingPhotos(project), project.selectedEntry.value_or(0));
        // Photos found elsewhere are a change the file does not hold yet.
        list_.relink(relinkedPaths(asRead, project.entries));
    }
    // Set before the refresh, which reads the title pattern and time type from the controls. A
    // setting the project does not contain keeps the value shown.
    for (const auto& [id, text] : project.settings)
        controls_.setText(id, text);
    refresh_.update_count();
}

bool ProjectCommands::settleUnsavedChanges()
{
    if (!window_.isWindowModified())
        return true;
    const QString question =
        path_.isEmpty()
            ? QStringLiteral("入力した備考や回転は保存されていません。作業を保存しますか？")
            : QStringLiteral("作業「%1」の変更を保存しますか？")
                  .arg(QFileInfo(path_).completeBaseName());
    switch (dialogs_.askToSave(BOX_TITLE, question)) {
    case Dialogs::Answer::Yes:
        // The caller may go on only if the save succeeded; cancelling the name dialog or failing
        // to write gives false, just like Cancel.
        return save();
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

bool ProjectCommands::save()
{
    return saveTo(path_.isEmpty() ? askProjectName(QStringLiteral("作業の保存")) : path_);
}

QString ProjectCommands::askProjectName(const QString& title) const
{
    QString path = dialogs_.saveFileName(
        title, initialFolder(),
        {{QStringLiteral("モサロの作業ファイル"), QLatin1Char('*') + PROJECT_EXTENSION}},
        PROJECT_EXTENSION);
    // Only a project file opens as one again.
    if (!path.isEmpty() && !isProjectFile(path))
        path += PROJECT_EXTENSION;
    return path;
}

bool ProjectCommands::saveTo(const QString& path)
{
    if (path.isEmpty())
        return false; // the dialog was cancelled
    // No selected row leaves the selected entry unset, and opening such a project falls back to
    // the first row.
    Project project{list_.entries(), currentSettings(), std::nullopt};
    if (const QList<int> selected = list_.selectedRows(); !selected.isEmpty())
        project.selectedEntry = selected.constFirst();
    try {
        // Pasted images go with the project, out of the temporary folder the system empties.
        project.entries = keptimages::keep(project.entries, path, platform::pastedImagesFolder());
        // Written after the pasted images are kept, so the file names them at their new places. If
        // either step throws, the undo stack, the path and the saved settings stay as they were.
        writeProject(path, project);
    } catch (const std::exception&) {
        reportFailure("project not saved", std::current_exception(), dialogs_);
        return false;
    }
    // Marked clean only after the write succeeded, and before takeAsFile, whose showModified asks
    // the stack whether it is clean.
    list_.undoStack()->setClean();
    takeAsFile(path, pathsOf(project.entries), project.settings);
    return true;
}

ProjectSettings ProjectCommands::currentSettings() const
{
    ProjectSettings settings;
    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        settings.emplace(setting.id, controls_.text(setting.id));
    return settings;
}

void ProjectCommands::showModified()
{
    // Without a project only the remarks and turns count as unsaved: the list and the settings
    // are made again from the photos and the stored settings, what was typed is not.
    window_.setWindowModified(
        restored_ ||
        (path_.isEmpty() ? list_.hasRemarks() || list_.hasTurns()
                         : !list_.undoStack()->isClean() || currentSettings() != savedSettings_));
}

RecoveredWork ProjectCommands::work() const
{
    Project project{list_.entries(), currentSettings(), std::nullopt};
    if (const QList<int> selected = list_.selectedRows(); !selected.isEmpty())
        project.selectedEntry = selected.constFirst();
    return {std::move(project), path_, window_.isWindowModified()};
}

bool ProjectCommands::hasWorkToLose() const
{
    // Wider than the modified mark: a list of 3 photos without remarks, turns or a project is not
    // marked unsaved, yet it would be lost.
    return window_.isWindowModified() || (path_.isEmpty() && list_.count() > 0);
}

void ProjectCommands::restore(const RecoveredWork& work)
{
    // The same entries are passed twice, so no path differs and no relinking is applied. Missing
    // photos are marked without a question.
    show(work.project.entries, work.project);
    path_ = work.projectFile;
    savedPhotos_.clear();
    savedSettings_ = currentSettings();
    // Set before showModified: the settings were just taken as saved, so without this flag
    // restored work could appear unmodified.
    restored_ = true;
    if (!path_.isEmpty())
        window_.showProject(QFileInfo(path_).completeBaseName());
    showModified();
    if (fileHandler_)
        fileHandler_(path_);
}

void ProjectCommands::takeAsFile(const QString& path, QStringList photos, ProjectSettings settings)
{
    restored_ = false;
    // Made absolute so that the path still names the same file if the working directory changes.
    path_ = QFileInfo(path).absoluteFilePath();
    savedPhotos_ = std::move(photos);
    savedSettings_ = std::move(settings);
    window_.showProject(QFileInfo(path_).completeBaseName());
    // Needs the path, the saved settings and the cleared restored flag from above, since it
    // compares the current state with them.
    showModified();
    if (fileHandler_)
        fileHandler_(path_);
}

QString ProjectCommands::initialFolder() const
{
    return path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
}
