// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include <algorithm>

namespace paths {

namespace {

// A separator is looked for first, so a drive counts only without one: "C:\a.png" gives 3,
// "C:a.png" gives 2 and plain "a.png" gives 0.
qsizetype baseNameStart(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (slash >= 0)
        return slash + 1;
    const bool hasDrive = path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
    return hasDrive ? 2 : 0;
}

qsizetype extensionStart(const QString& path)
{
    const qsizetype start = baseNameStart(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // Covers both no dot at all (-1) and a dot that belongs to a folder, as in "a.b/c".
    if (dot < start)
        return -1;
    // One character other than a dot is enough: "a.jpg" gives 1, while "..jpg" runs to the end and
    // has no extension.
    for (qsizetype i = start; i < dot; ++i) {
        if (path.at(i) != u'.')
            return dot;
    }
    return -1;
}

} // namespace

QString baseName(const QString& path)
{
    return path.mid(baseNameStart(path));
}

QString extension(const QString& path)
{
    const qsizetype dot = extensionStart(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString stem(const QString& path)
{
    const qsizetype start = baseNameStart(path);
    const qsizetype dot = extensionStart(path);
    return dot < 0 ? path.mid(start) : path.mid(start, dot - start);
}

QString parentFolder(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // An empty result also stands for a file directly under "/".
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace paths
