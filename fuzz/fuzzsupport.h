// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Text made of fuzz input: UTF-8, or UTF-16 in the machine's byte order, which unlike UTF-8 also
// gives lone surrogates, as a QString can hold them.
QString fuzzText(const std::string& bytes, bool utf16);

// Text taken from the provider: a flag for the encoding, then bytes of a random length.
QString consumeText(FuzzedDataProvider& input);

// Ends the run as a crash, which libFuzzer records with its input, when a property that the code
// under test promises does not hold.
void require(bool condition, const char* property);

// Writes the bytes into the file at `path`, replacing it.
void writeFile(const QString& path, const std::uint8_t* data, std::size_t size);

// Every entry of a folder, hidden ones too.
QStringList folderEntries(const QString& folder);

// A folder of the target's own for the files that the code under test reads by path. It is
// removed when the process ends normally; a crashed run leaves it in the temporary folder.
class ScratchFolder {
public:
    ScratchFolder();

    // The path of the file `name` in the folder.
    QString path(const QString& name) const;
    // Writes the bytes into the file `name`, replacing it, and returns its path.
    QString write(const QString& name, const std::uint8_t* data, std::size_t size) const;
    // Makes the folder `name`, creating it as needed, and returns its path.
    QString makeFolder(const QString& name) const;
    // Makes the folder "tmp" the process's temporary folder, so that a temporary file that the
    // code under test leaves behind is seen there; returns its path.
    QString makeTemporaryFolder() const;

private:
    QTemporaryDir dir_;
};
