// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include "core/mosaroerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

namespace {

// Answers questions about the system with a Windows branch and a branch for the other systems,
// chosen when the program is built. Missing environment settings and unreadable file times are
// thrown as MosaroError through this helper, while file stamps and code page conversions answer
// with an empty optional. The path functions build on pathSeparator, and large memory blocks come
// paired with the deleter that gives them back. The functions here share no changing state, so
// they need no order of calls.
MosaroError failure(const QString& reason, const QString& file = {})
{
    return MosaroError::technical(reason, file);
}

} // namespace

QString desktopFolder()
{
#ifdef Q_OS_WIN
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!qEnvironmentVariableIsSet("USERPROFILE"))
        throw failure(QStringLiteral("USERPROFILE is not set"));
    return joinPath(profile, QStringLiteral("Desktop"));
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        throw failure(QStringLiteral("the system names no desktop folder"));
    return folder;
#endif
}

QString pastedImagesFolder()
{
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("TMP"))
        throw failure(QStringLiteral("TMP is not set"));
    return qEnvironmentVariable("TMP");
#else
    return QDir::tempPath();
#endif
}

QChar pathSeparator()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QString joinPath(const QString& folder, const QString& name)
{
    // Both separators count as an ending, so on Windows a folder written "C:/work/" gets no second
    // one. An empty folder still gets a separator, which makes the result start at the root.
    if (folder.endsWith(u'/') || folder.endsWith(pathSeparator()))
        return folder + name;
    return folder + pathSeparator() + name;
}

Qt::CaseSensitivity fileNameCase()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString templatePath(const QString& programFolder)
{
    const QChar separator = pathSeparator();
    const QString name = QStringLiteral("template.docx");
    const QString up = QStringLiteral("..") + separator;
    // Nearest folder first. For "/opt/app/bin" the three name files in "/opt/app/bin", "/opt/app"
    // and "/opt"; the ".." parts stay in the text of the returned path.
    const QString candidates[] = {
        programFolder + separator + name,
        programFolder + separator + up + name,
        programFolder + separator + up + up + name,
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates[2];
}

QDateTime fileCreationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw failure(QStringLiteral("cannot read the times of %1").arg(path), path);
    QDateTime created = info.birthTime();
#ifndef Q_OS_WIN
    // Some file systems record no birth time, and Qt then returns an invalid QDateTime instead of
    // failing.
    if (!created.isValid())
        created = info.metadataChangeTime();
#endif
    if (!created.isValid())
        throw failure(QStringLiteral("cannot read the creation time of %1").arg(path), path);
    return created.toLocalTime();
}

std::optional<FileStamp> fileStamp(const QString& path)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(path.utf16()), GetFileExInfoStandard,
                              &data))
        return std::nullopt;
    // Each high half is widened before the shift, because shifting a 32-bit value by 32 bits is
    // undefined. A high half of 1 and a low half of 5 give 4294967301.
    return FileStamp{(std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     (std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                         data.ftLastWriteTime.dwLowDateTime};
#else
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
#ifdef __APPLE__
    const timespec modified = status.st_mtimespec;
#else
    const timespec modified = status.st_mtim;
#endif
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns become 2000000005. The
    // multiplication has to run in 64 bits.
    return FileStamp{std::int64_t(status.st_size),
                     std::int64_t(modified.tv_sec) * 1000000000 + modified.tv_nsec};
#endif
}

std::optional<QString> decodeDefaultCodePage(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    // Qt decodes when the result is turned into a QString, so the named type matters: with auto,
    // hasError would be asked before any byte was decoded.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<QByteArray> encodeDefaultCodePage(const QString& text)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray encoded = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return encoded;
}

void FreeLargeBlock::operator()(unsigned char* block) const
{
    // Fits both ways of allocating below, since memory from aligned_alloc and from malloc is
    // released with free.
    std::free(block);
}

LargeBlock allocateLargeBlock(std::size_t bytes)
{
#ifdef __linux__
    // Whole huge pages, so that the block's first and last pages can be huge too.
    constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 3 MiB becomes 4 MiB. The
    // result of madvise is not checked, because a refusal only leaves the block on ordinary pages.
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = std::aligned_alloc(HUGE_PAGE, rounded);
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
#else
    void* block = std::malloc(bytes);
#endif
    if (!block)
        throw std::bad_alloc();
    return LargeBlock(static_cast<unsigned char*>(block));
}

} // namespace platform
