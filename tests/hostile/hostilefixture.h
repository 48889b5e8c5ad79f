// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// What the hostile-input tests share: a bound on a run that may hang, a record of a folder to
// prove that nothing in it was damaged or left behind, and files that a real disk may hold.
namespace hostile {

// Ends the whole test program when the watched run outlives `limit`: a hang must fail loudly,
// naming the case, instead of stalling the suite. Not a timing: the runs take seconds at most.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

// Every file and folder under a folder, with a digest of each file's bytes.
class FolderState {
public:
    explicit FolderState(const QString& folder);

    // Entries of `before` that are gone or whose bytes changed, except those in `mayChange`
    // (relative paths); folders as "name/".
    QStringList damagedSince(const FolderState& before, const QStringList& mayChange) const;
    // Entries that were not in `before`.
    QStringList addedSince(const FolderState& before) const;

private:
    QMap<QString, QByteArray> entries_; // relative path -> digest, "" for a folder
};

// Qt's encoding of a small picture in `format` ("jpeg", "png", "bmp", "tiff").
QByteArray encodedPicture(const char* format, int width = 64, int height = 48);

// A JPEG whose EXIF segment holds `exif` after the "Exif" marker: a TIFF structure as damaged as
// a test wants it.
QByteArray jpegWithExif(const QByteArray& exif);

void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// The shared docx-validate tool on a document: what it found wrong, empty when it passed. Also
// empty when the tool, its Python or xmllint is not installed here: the check is then left out.
QString docxProblems(const QString& document);

} // namespace hostile
