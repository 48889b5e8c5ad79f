// SPDX-License-Identifier: GPL-3.0-or-later
#include "remarkfield.h"

#include "mosaroform.h"

#include "imagelist/imagelist.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <optional>
#include <vector>

namespace {

// The lines of a remark that a page prints under its caption.
constexpr int REMARK_LINES_ON_PAGE = 3;

} // namespace

// The fixed text that showNote() puts under the field once at least one selected remark is too
// long.
const QString RemarkField::CUT_NOTE = QStringLiteral("3行を超える分は載りません");

RemarkField::RemarkField(MosaroForm& form, ImageList& list)
    : form_(form)
    , list_(list)
{
}

bool RemarkField::isCutOnPage(const QString& remark)
{
    // Newlines are counted, so the lines are one more: "a\nb\nc" has two and fits, while a third
    // newline starts a fourth line and counts as cut, even when nothing follows it.
    return remark.count(u'\n') >= REMARK_LINES_ON_PAGE;
}

void RemarkField::showSelected()
{
    const QList<int> selected = list_.selectedRows();
    // The key moves on only when the selection differs, so edits typed for the same rows reach
    // setRemarks() under one key.
    if (selected != shownRows_) {
        shownRows_ = selected;
        ++editKey_;
    }
    QString common;
    if (!selected.isEmpty()) {
        const QStringList remarks = list_.remarks();
        common = remarks.at(selected.constFirst());
        for (const int row : selected) {
            if (remarks.at(row) != common) {
                common.clear();
                break;
            }
        }
    }
    form_.remarkField->setEnabled(!selected.isEmpty());
    if (form_.remarkField->toPlainText() != common) {
        // setPlainText() emits textChanged at once. The flag makes textEdited() ignore it;
        // otherwise the empty text shown for differing remarks would be written over all of them.
        showing_ = true;
        form_.remarkField->setPlainText(common);
        showing_ = false;
    }
    showNote();
}

void RemarkField::textEdited()
{
    if (showing_)
        return;
    const QString remark = form_.remarkField->toPlainText();
    // Rows left without a value are those not selected, which keeps them distinct from a selected
    // row whose remark was emptied.
    std::vector<std::optional<QString>> remarks(std::size_t(list_.count()));
    for (const int row : list_.selectedRows())
        remarks[std::size_t(row)] = remark;
    list_.setRemarks(remarks, editKey_);
    showNote();
}

// The note speaks of the selected entries, even of those whose remarks differ and so do not show.
void RemarkField::showNote()
{
    const QStringList remarks = list_.remarks();
    bool cut = false;
    for (const int row : list_.selectedRows())
        cut = cut || isCutOnPage(remarks.at(row));
    form_.remarkNote->setText(cut ? CUT_NOTE : QString());
}
