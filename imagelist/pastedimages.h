// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QImage;

// The images pasted into the list, written as Image-N.png into the pasted-images folder. Each
// file is created exclusively, so that a file of the same name that this run did not write (the
// user's own, or a second running copy's) is never overwritten nor deleted: its number is
// skipped.
class PastedImages {
public:
    // `folder` is asked at every paste, so that a folder that cannot be known fails only that
    // paste.
    explicit PastedImages(std::function<QString()> folder);

    // The number of the last pasted image: 0 before the first paste, -1 after deleteWritten().
    int lastNumber() const { return number_; }

    // Uses up the next number without writing a file: copied files paste as their names.
    void skipNumber();
    // Writes `image` under the first free Image-N.png from the next number on and returns its
    // path. Throws when the image is empty or the file cannot be written; no file is then left,
    // and the number is used up.
    QString add(const QImage& image);

    // Deletes every file written so far but those among `kept`, which a saved project still
    // names; the next paste is numbered 0. A file that cannot be deleted stays.
    void deleteWritten(const QStringList& kept = {});

private:
    std::function<QString()> folder_;
    int number_ = 0;
    std::vector<QString> written_;
};
