// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/listaddition.h"

#include "core/failurereport.h"
#include "imagelist/imagelist.h"
#include "imagelist/listfile.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

// Follows the paths through ImageList::insert's rules, list files nested in list files included.
class AdditionPlanner {
public:
    // insert and load call each other, and each path builds on what the ones before it left, so
    // the order of calls matters. A path that is neither a list file nor an accepted image adds
    // nothing, yet it still clears the selection and counts as a refresh.
    void insert(const QString& path)
    {
        if (isListFile(path)) {
            load(path);
            return;
        }
        addition_.selection = ListAddition::Selection::Cleared;
        if (isAcceptedImage(path)) {
            addition_.entries.append(path);
            addition_.selection = ListAddition::Selection::LastEntry;
            // A later path that clears the selection leaves this set; only a list file that loads
            // resets it.
            addition_.currentOnLastEntry = true;
        }
        refresh();
    }

    ListAddition take() { return std::move(addition_); }

private:
    struct Load {
        QString file; // absolute
        QString name; // as given
        int id;
    };

    void load(const QString& name)
    {
        // The absolute path lets one file be recognised among those loading even when it is named
        // in different ways.
        const QString file = QFileInfo(name).absoluteFilePath();
        const bool refused = loading_.size() >= std::size_t(max_list_file_depth) ||
                             std::any_of(loading_.cbegin(), loading_.cend(),
                                         [&](const Load& load) { return load.file == file; });
        std::optional<QStringList> lines;
        QString reason;
        if (refused) {
            reason = QStringLiteral("list file %1 is already loading or nested too deep").arg(name);
        } else {
            try {
                lines = readListFile(name);
            } catch (const std::exception&) {
                reason = asMosaroError(std::current_exception()).reason();
            }
        }
        // lines stays unset both after a refusal and after a failed read. Returning here leaves
        // the entries and the selection as the earlier paths made them.
        if (!lines) {
            addition_.failures.push_back({name, reason, within()});
            return;
        }
        // From here on within() includes this load, so what its lines cause carries its id. Ids
        // are not reused, which tells two loads of one file apart.
        loading_.push_back({file, name, nextLoad_++});
        addition_.replacesList = true;
        // What earlier paths added is dropped: a photo, a list file and another photo leave the
        // list file's lines and the last photo.
        addition_.entries.clear();
        addition_.selection = ListAddition::Selection::Cleared;
        addition_.currentOnLastEntry = false;
        // With no lines, nothing below would note the refresh.
        if (lines->isEmpty())
            refresh();
        for (const QString& line : *lines)
            insert(line);
        loading_.pop_back();
    }

    void refresh()
    {
        // Each call overwrites the one before, so the last refresh remains. Noted after two
        // failures, it has afterFailures 2.
        addition_.refresh =
            ListAddition::Refresh{qsizetype(addition_.failures.size()), within(),
                                  loading_.empty() ? QString() : loading_.back().name};
    }

    std::vector<int> within() const
    {
        std::vector<int> ids;
        ids.reserve(loading_.size());
        for (const Load& load : loading_)
            ids.push_back(load.id);
        return ids;
    }

    ListAddition addition_;
    std::vector<Load> loading_; // outermost first
    int nextLoad_ = 0;
};

} // namespace

ListAddition planAddition(const QStringList& paths)
{
    AdditionPlanner planner;
    for (const QString& path : paths)
        planner.insert(path);
    return planner.take();
}
