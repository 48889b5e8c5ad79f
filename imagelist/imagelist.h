// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QItemSelectionModel>
#include <QStringList>
#include <QStringListModel>
#include <functional>

class Dialogs;

// The accepted image extensions, lower case, in their order.
inline const QStringList image_ext_list = {
    QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
    QStringLiteral(".jfif"), QStringLiteral(".png"),  QStringLiteral(".gif"),
    QStringLiteral(".tif"),  QStringLiteral(".tiff"), QStringLiteral(".bmp"),
    QStringLiteral(".dib"),  QStringLiteral(".heic"), QStringLiteral(".heif"),
    QStringLiteral(".avif"), QStringLiteral(".webp"),
};

// Whether `path`'s extension, lower-cased, is an accepted one.
bool isAcceptedImage(const QString& path);
// Whether `path` names a list file: it ends in ".txt" or ".TXT" exactly.
bool isListFile(const QString& path);

// The ordered list of image paths and its selection, without widgets: the window shows the model
// and its selection model in a list view. After every change made through `insert` it calls the
// change handler (the window's count and preview refresh); a failure of that handler goes on to
// the caller, except inside a list-file load, which reports it in a box of its own.
class ImageList {
public:
    explicit ImageList(Dialogs& dialogs);

    void setChangeHandler(std::function<void()> handler);
    // Told of the images that a list file is about to add, in their order (`loading`), and once
    // that load has stopped, after its last line or at a failure (`loaded`); loads nest as list
    // files do. `loaded` must not throw.
    void setListFileHandlers(std::function<void(const QStringList& images)> loading,
                             std::function<void()> loaded);

    QStringListModel* model() { return &model_; }
    QItemSelectionModel* selectionModel() { return &selection_; }

    // Adds one path, or loads a list file in place of the list. List files nest at most 16 deep
    // and a list file that is already loading is refused; either fails like an unreadable file,
    // so a list file naming itself ends at once.
    void insert(const QString& filename);
    // `insert` for each path in order; a failure ends the loop and goes to the caller.
    void dnd_notify(const QStringList& filenames);

    QStringList get_file_list() const;
    int count() const;
    // The selected positions in ascending order.
    QList<int> selectedRows() const;

    // Deletes the selected entries; nothing is selected afterwards.
    void deleteSelected();
    // Move every selected entry one place up (down); adjacent selected entries move as a block.
    // Nothing moves when the top (bottom) entry is selected. Returns whether anything moved.
    bool moveUp();
    bool moveDown();
    // Puts the entries in the order of `ordered`, which holds the same paths; nothing is selected
    // afterwards.
    void reorder(const QStringList& ordered);

private:
    void loadListFile(const QString& filename);
    void append(const QString& path);
    // Exchanges the texts of two entries; the selection stays on the positions.
    void swap(int upper, int lower);
    // Selects exactly these rows; the first becomes the current one.
    void select(const QList<int>& rows);
    void notifyChanged();

    Dialogs& dialogs_;
    std::function<void()> changed_;
    std::function<void(const QStringList&)> listFileLoading_;
    std::function<void()> listFileLoaded_;
    QStringListModel model_;
    QItemSelectionModel selection_{&model_};
    QStringList loadingListFiles_; // absolute paths, outermost first
};
