// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Facts about the system the program runs on. Windows and the other systems answer each of them
// in their own way; nothing else in the program asks the system directly.
namespace platform {

// The user's desktop folder, where documents are saved. On Windows the folder "Desktop" under
// USERPROFILE; elsewhere the desktop folder that the desktop environment names. Throws when the
// system names none.
QString desktopFolder();

// The folder that pasted clipboard images are written to: TMP on Windows, the system's temporary
// folder elsewhere. Throws when it is not set.
QString pastedImagesFolder();

// The native path separator: "\" on Windows, "/" elsewhere.
QChar pathSeparator();

// `folder` and `name` joined by the native separator, unless `folder` already ends with one.
QString joinPath(const QString& folder, const QString& name);

// How the file system compares file names and paths: regardless of letter case on Windows,
// exactly elsewhere.
Qt::CaseSensitivity fileNameCase();

// The folder of the running executable, symbolic links resolved.
QString programFolder();

// The template beside the program: "template.docx" in `programFolder`, its parent or its
// grandparent; the last of them when none exists.
QString templatePath(const QString& programFolder);

// When the file was created, as local time: the creation time on Windows; elsewhere the birth
// time where the file system records one, else the time of the last status change.
// Throws when the file's times cannot be read.
QDateTime fileCreationTime(const QString& path);

// What tells one version of a file from another without reading it: its size and the time it
// was last written, to the finest the file system keeps (nanoseconds here, 100 ns on Windows).
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified = 0; // in the system's own units since its own epoch
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at `path`, in one look at the file; empty when it cannot be read.
std::optional<FileStamp> fileStamp(const QString& path);

// Text in the system's default code page: the ANSI code page on Windows, the locale's encoding
// (UTF-8) elsewhere. Empty when the bytes do not decode or the text does not encode.
std::optional<QString> decodeDefaultCodePage(const QByteArray& bytes);
std::optional<QByteArray> encodeDefaultCodePage(const QString& text);

struct FreeLargeBlock {
    void operator()(unsigned char* block) const;
};
using LargeBlock = std::unique_ptr<unsigned char, FreeLargeBlock>;

// Memory for a large picture, filled once and read a few times. On Linux it asks for huge pages
// where the system grants them on request: filling fresh memory 4 KiB page by page cost more
// than decoding into it, a third of the work on pictures of 24 megapixels that could not all be
// kept from one picture to the next. Throws std::bad_alloc when there is not enough memory.
LargeBlock allocateLargeBlock(std::size_t bytes);

} // namespace platform
