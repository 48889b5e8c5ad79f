// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How a project keeps its photos' paths, so that a project moved together with its photos opens
// whole: a photo in the project's folder or below is kept relative to that folder, any other by
// its absolute path. Opening tries both ways, since either the project or the photos may have
// moved: the path as kept, and the same path read against the folder the project was saved in.
namespace projectpaths {

// How `photo` (absolute, or relative to the current folder) is kept in a project saved in
// `projectFolder`: relative to it, with "/" between folders, when the photo lies in it or below;
// else absolute, with "/".
QString kept(const QString& photo, const QString& projectFolder);

// The absolute paths where the photo kept as `kept` may be now, most likely first, without
// repeats, for a project saved in `savedFolder` (empty when not known) and opened from
// `projectFolder`:
// - kept relative: against the project's folder, then against the folder it was saved in (the
//   project moved, the photos stayed);
// - kept absolute: as kept, then where it lies from the project's folder as it lay from the
//   folder the project was saved in (the project moved together with photos beside it).
QStringList candidates(const QString& kept, const QString& projectFolder,
                       const QString& savedFolder);

} // namespace projectpaths
