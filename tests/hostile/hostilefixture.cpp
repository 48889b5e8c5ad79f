// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilefixture.h"

#include "imagefixtures.h"
#include "photofixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace hostile {

// Bounds runs that may hang, records a folder so that two moments can be compared, and makes,
// reads and checks the files that tests use. A Watchdog waits on its own thread until its
// destructor sets the flag they share under the mutex; at the limit it ends the program instead. A
// FolderState reads the disk only in its constructor, so the later record is asked what changed
// since the earlier one.
Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : thread_([this, what = std::move(what), limit] {
        std::unique_lock lock(mutex_);
        // The predicate is tested before the first wait, so a run that ends before this thread
        // gets here is still noticed, and a spurious wake-up does not count as finished.
        if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "%s did not finish within %lld s\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
        }
    })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    // The thread uses the mutex, condition and flag, so it must end before they are destroyed;
    // destroying a joinable std::thread would also terminate the program.
    thread_.join();
}

FolderState::FolderState(const QString& folder)
{
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder is recorded as a plain entry, without the slash, and the iterator
        // does not descend into it.
        if (info.isDir() && !info.isSymLink()) {
            // The slash keeps kinds apart: if folder "out" becomes a file, "out/" counts as
            // damaged and "out" as added.
            entries_.insert(root.relativeFilePath(path) + u'/', QByteArray());
            continue;
        }
        QFile file(path);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        // Only regular files are read: a named pipe would wait for a writer.
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            digest.addData(&file);
        entries_.insert(root.relativeFilePath(path), digest.result());
    }
}

QStringList FolderState::damagedSince(const FolderState& before, const QStringList& mayChange) const
{
    QStringList damaged;
    for (auto entry = before.entries_.cbegin(); entry != before.entries_.cend(); ++entry) {
        if (mayChange.contains(entry.key()))
            continue;
        const auto now = entries_.constFind(entry.key());
        // The end check must come first, since a missing entry has no value to compare.
        if (now == entries_.cend() || now.value() != entry.value())
            damaged.append(entry.key());
    }
    return damaged;
}

QStringList FolderState::addedSince(const FolderState& before) const
{
    QStringList added;
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry) {
        if (!before.entries_.contains(entry.key()))
            added.append(entry.key());
    }
    return added;
}

QByteArray encodedPicture(const char* format, int width, int height)
{
    // Random colours from a fixed seed, so that a cut anywhere falls inside picture data.
    return imagefixtures::encoded(imagefixtures::noise({width, height}, 7), format);
}

QByteArray jpegWithExif(const QByteArray& exif)
{
    return photofixtures::withExif(encodedPicture("jpeg"), exif);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so no test goes on with a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file " + path.toStdString());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString docxProblems(const QString& document)
{
    const QString tool = QStringLiteral(DOCX_VALIDATE);
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(tool) || !QFile::exists(python) ||
        QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, {tool, document});
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Reaps the killed process before QProcess is destroyed.
        process.waitForFinished();
        return QStringLiteral("docx-validate did not finish");
    }
    const QString output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? QString()
                                                                                   : output;
}

} // namespace hostile
