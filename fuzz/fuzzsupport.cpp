// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// Turns fuzz input into text and files for the targets. A broken property aborts the process,
// while a file or folder that cannot be made throws std::runtime_error. ScratchFolder builds its
// paths inside one QTemporaryDir, and its write() goes through writeFile().
QString fuzzText(const std::string& bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // An odd last byte has no partner and is left out.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                              qsizetype(bytes.size() / 2));
}

QString consumeText(FuzzedDataProvider& input)
{
    // Read in its own statement: the order in which a call's arguments are evaluated is
    // unspecified, and an input must give the same text in every build.
    const bool utf16 = input.ConsumeBool();
    return fuzzText(input.ConsumeRandomLengthString(), utf16);
}

void require(bool condition, const char* property)
{
    if (condition)
        return;
    // An exception would not do here, since targets call this inside try blocks that catch
    // std::runtime_error.
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

void writeFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    // QFile buffers, so a full disk may show only at the flush; the destructor would close the
    // file without reporting it.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) ||
        !out.flush())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 out.errorString().toStdString());
}

ScratchFolder::ScratchFolder()
    : dir_(QDir::temp().filePath(QStringLiteral("mosaro-fuzz-XXXXXX")))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the fuzz target's scratch folder: " +
                                 dir_.errorString().toStdString());
}

QString ScratchFolder::path(const QString& name) const
{
    // An empty name gives the folder itself, which targets pass to folderEntries().
    return dir_.filePath(name);
}

QString ScratchFolder::write(const QString& name, const std::uint8_t* data, std::size_t size) const
{
    const QString file = path(name);
    writeFile(file, data, size);
    return file;
}

QString ScratchFolder::makeFolder(const QString& name) const
{
    const QString folder = path(name);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    return folder;
}

QString ScratchFolder::makeTemporaryFolder() const
{
    const QString folder = makeFolder(QStringLiteral("tmp"));
    // QDir::temp() reads TMPDIR on Unix, so this must run before the code under test makes its
    // temporary files.
    qputenv("TMPDIR", QFile::encodeName(folder));
    return folder;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}
