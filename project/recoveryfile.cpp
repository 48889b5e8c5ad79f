// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/recoveryfile.h"

#include "core/failurereport.h"
#include "core/log.h"
#include "core/mosaroerror.h"
#include "core/usermessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Stores a window's unfinished work and finds what an ended window left behind. recoveryBytes()
// and readRecovery() are the two directions of one format, a project with two members added.
// RecoverySlot settles which numbered file a window uses by holding the lock beside it.
// RecoveryWriter passes work to its thread through waiting_, guarded by mutex_: wake_ tells the
// thread of new work or of the end, and idle_ tells remove() that a write is over.
const QString PROJECT_FILE = QStringLiteral("projectFile");
const QString UNSAVED = QStringLiteral("unsaved");
const QString PREFIX = QStringLiteral("recovery-");

MosaroError damagedRecovery(const QString& path, const QString& what)
{
    return MosaroError(unreadableFileMessage(QDir::toNativeSeparators(path)),
                       QStringLiteral("recovery file %1 is damaged: %2").arg(path, what), path);
}

QString slotFile(const QDir& folder, int number, const QString& extension)
{
    return folder.filePath(PREFIX + QString::number(number) + extension);
}

} // namespace

QByteArray recoveryBytes(const RecoveredWork& work, const QString& folder)
{
    return projectBytes(
        work.project, folder,
        {{PROJECT_FILE, QDir::fromNativeSeparators(work.projectFile)}, {UNSAVED, work.unsaved}});
}

RecoveredWork readRecovery(const QString& path)
{
    QJsonObject object;
    RecoveredWork work;
    work.project = readProject(path, object);
    const QJsonValue projectFile = object.value(PROJECT_FILE);
    // Half a surrogate pair or a null character cannot belong to a usable path, so such a text
    // counts as damage. The empty text passes.
    if (!projectFile.isString() || !projectFile.toString().isValidUtf16() ||
        projectFile.toString().contains(QChar(0)))
        throw damagedRecovery(path, QStringLiteral("\"%1\" is no text").arg(PROJECT_FILE));
    const QJsonValue unsaved = object.value(UNSAVED);
    if (!unsaved.isBool())
        throw damagedRecovery(path, QStringLiteral("\"%1\" is no true or false").arg(UNSAVED));
    // An empty text means that the work had no project file. It must stay empty, so no absolute
    // path is made of it.
    if (!projectFile.toString().isEmpty())
        work.projectFile = QDir::cleanPath(QFileInfo(projectFile.toString()).absoluteFilePath());
    work.unsaved = unsaved.toBool();
    return work;
}

RecoverySlot::RecoverySlot(const QString& folder)
{
    if (folder.isEmpty())
        return; // a front end that keeps no work
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        qCWarning(lcMosaro) << "no recovery of the work: the folder" << folder << "cannot be made";
        return;
    }
    // True with lock_ set means that the place is taken for this window; true with lock_ still
    // null means that another holder has it and the search may go on. False means that the lock
    // file itself failed, as in a folder without write permission.
    const auto claim = [&](int number) {
        auto lock = std::make_unique<QLockFile>(slotFile(dir, number, QStringLiteral(".lock")));
        // Only a dead holder frees a place: a window may run for days.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return lock->error() == QLockFile::LockFailedError;
        // The lock lasts as long as this object: QLockFile releases it when destroyed, and the
        // place is then free for others.
        lock_ = std::move(lock);
        file_ = slotFile(dir, number, PROJECT_EXTENSION);
        return true;
    };
    // Work left behind first, the oldest place first.
    QList<int> left;
    for (const QString& name :
         dir.entryList({PREFIX + QLatin1Char('*') + PROJECT_EXTENSION}, QDir::Files)) {
        bool whole = false;
        // "recovery-12.mosaro" leaves "12" between prefix and extension. A name with anything but
        // a number there fails the conversion and is passed over.
        const int number =
            name.mid(PREFIX.size(), name.size() - PREFIX.size() - PROJECT_EXTENSION.size())
                .toInt(&whole);
        if (whole && number > 0)
            left.append(number);
    }
    // Sorted as numbers, since by name 10 would come before 2.
    std::sort(left.begin(), left.end());
    for (const int number : left) {
        if (claim(number) && lock_) {
            // Asked again now that the lock is held: the former holder may have removed its file
            // after the folder was listed.
            leftWork_ = QFileInfo::exists(file_);
            return;
        }
    }
    // Places held by others are stepped over until a free one turns up. A lock file that cannot be
    // made ends the search at once, as higher numbers would fare no better.
    for (int number = 1; number < 10000; ++number) {
        if (!claim(number))
            break;
        if (lock_) {
            // The work of a window that ended meanwhile is its own to offer at the next start.
            leftWork_ = QFileInfo::exists(file_);
            return;
        }
    }
    qCWarning(lcMosaro) << "no recovery of the work: no lock can be made in" << folder;
}

QString setAsideRecovery(const QString& path)
{
    const QString aside =
        path + QStringLiteral(".") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")) +
        QStringLiteral(".unread");
    // QFile::rename() does not overwrite, and the name is exact only to the second, so a file set
    // aside within the same second would block the move.
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        return aside;
    QFile::remove(path);
    return {};
}

// The thread starts here and uses the mutex, the conditions and the flags at once. thread_ must
// therefore stay the last member declared, so that the others are built before it.
RecoveryWriter::RecoveryWriter(QString path)
    : path_(std::move(path))
    , folder_(QFileInfo(path_).absolutePath())
    , thread_([this] { run(); })
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        // The flag is set under the mutex; otherwise the thread could test it, miss the wake-up
        // and sleep on, and join() would never return.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryWriter::write(RecoveredWork work)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(work);
    }
    wake_.notify_all();
}

void RecoveryWriter::remove()
{
    std::unique_lock lock(mutex_);
    waiting_.reset();
    // The wait lets go of the mutex, so the thread can finish. Afterwards the mutex is held
    // through the removal, and work queued later cannot be written before the old file is gone.
    idle_.wait(lock, [this] { return !writing_; });
    QFile::remove(path_);
}

int RecoveryWriter::writesEnded() const
{
    const std::lock_guard lock(mutex_);
    return writesEnded_;
}

void RecoveryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_; });
        if (stopping_)
            return;
        const RecoveredWork work = std::move(*waiting_);
        waiting_.reset();
        // Set before the mutex is released, so that remove() finds the work either waiting or
        // being written, with no gap between.
        writing_ = true;
        lock.unlock();
        bool written = false;
        // An exception that left the thread's function would end the program. failing_ is read
        // here without the mutex because only this thread uses it.
        try {
            const QByteArray bytes = recoveryBytes(work, folder_);
            QSaveFile file(path_);
            written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                      file.commit();
            if (!written && !failing_)
                qCWarning(lcMosaro)
                    << "recovery file" << path_ << "not written:" << file.errorString();
        } catch (...) {
            if (!failing_)
                logFailure("recovery file not written");
        }
        lock.lock();
        failing_ = !written;
        writing_ = false;
        ++writesEnded_;
        idle_.notify_all();
    }
}
