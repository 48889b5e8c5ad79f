// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/imagelistmodel.h"

#include <QItemSelectionModel>
#include <QStringList>
#include <functional>
#include <vector>

class Dialogs;
struct ListAddition;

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
// the caller, except inside a list-file load, which reports it in a box of its own. Whatever
// changes many entries at once (insertAll, the moves, deleteSelected, reorder) is one change of
// the model, however many entries it touches.
class ImageList {
public:
    explicit ImageList(Dialogs& dialogs);

    void setChangeHandler(std::function<void()> handler);
    // Told of the images that a list file is about to add, in their order (`loading`), and once
    // that load has stopped, after its last line or at a failure (`loaded`); loads nest as list
    // files do. `loaded` must not throw.
    void setListFileHandlers(std::function<void(const QStringList& images)> loading,
                             std::function<void()> loaded);

    ImageListModel* model() { return &model_; }
    QItemSelectionModel* selectionModel() { return &selection_; }

    // Adds one path, or loads a list file in place of the list. List files nest at most 16 deep
    // and a list file that is already loading is refused; either fails like an unreadable file,
    // so a list file naming itself ends at once.
    void insert(const QString& filename);
    // `insert` for each path in order; a failure ends the loop and goes to the caller.
    void dnd_notify(const QStringList& filenames);
    // Adds `paths` by insert's rules, path by path, list files included, and ends in the list,
    // selection and current entry that `insert` for each path ends in, with the same boxes in the
    // same order; but the model changes once, and the change handler is called once, for the
    // list as it ends, where the last of insert's calls of it would come among the boxes. A
    // failure of it goes where a failure of that last call goes. The list-file handlers are not
    // told: no line is refreshed on its own.
    void insertAll(const QStringList& paths);
    // Carries out what planAddition (listaddition.h) worked out, maybe on another thread.
    void apply(const ListAddition& addition);

    QStringList get_file_list() const;
    // The remark of each entry, in list order, as a GenerationRequest takes them; empty while no
    // entry has one.
    QStringList remarks() const;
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
    // Puts the entries in the order that `order` gives as old rows, the selection on the rows
    // that `selected` gives as old rows.
    void moveEntries(const std::vector<int>& order, const QList<int>& selected);
    // Selects exactly these ascending rows; the first becomes the current one.
    void select(const QList<int>& rows);
    void notifyChanged();
    // The box of a list file that could not be loaded, and its log line with `reason`.
    void failedToLoad(const QString& filename, const QString& reason);

    Dialogs& dialogs_;
    std::function<void()> changed_;
    std::function<void(const QStringList&)> listFileLoading_;
    std::function<void()> listFileLoaded_;
    ImageListModel model_;
    QItemSelectionModel selection_{&model_};
    QStringList loadingListFiles_; // absolute paths, outermost first
};
