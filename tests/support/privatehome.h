// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A test over a private home folder of its own, so that no test touches the user's files.
class PrivateHomeTest : public testing::Test {
protected:
    // Writes a small image file in the home folder and returns its path.
    QString makeImage(const QString& name, QSize size = {40, 30}, QColor color = Qt::red) const;
    // Writes `bytes` to a file in the home folder and returns its path.
    QString makeFile(const QString& name, const QByteArray& bytes) const;

    QString homePath(const QString& name) const { return home.filePath(name); }

    QTemporaryDir home;
};
