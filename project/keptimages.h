// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QString>

// Photos that live where the system clears files away, pasted images in the temporary folder,
// go with the project that names them: into a folder beside it, NAME_画像 for NAME.mosaro, so
// that the project opens whole after the temporary folder has been emptied.
namespace keptimages {

// The folder beside the project `projectPath` that holds its kept photos.
QString folderOf(const QString& projectPath);

// `entries` with each photo that lies directly in `temporaryFolder` copied into
// folderOf(projectPath), created when needed, and named there. A photo copied by an earlier save
// is not copied again: a file of the same name and the same bytes is the copy. A file of the same
// name and other bytes stays, and the copy takes a free name beside it ("Image-1-2.png"). Files
// in the folder that no entry names are left alone. Throws MosaroError with the project's
// "ファイル「<path>」の保存に失敗しました。" when a photo cannot be copied.
ListEntries keep(const ListEntries& entries, const QString& projectPath,
                 const QString& temporaryFolder);

} // namespace keptimages
