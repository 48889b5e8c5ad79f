// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "page/pageplan.h"
#include "platform/platform.h"

#include <QString>
#include <QStringList>

#include <optional>

// Which values the page will cut, as the window's note says it: the room of a remark, and of a
// ledger's fields, is worked out as a generation works it out, from the template's page with the
// paper and orientation chosen. The template is read again only when it, the paper or the
// orientation changes, since the note follows every key typed.
class RemarkRoom {
public:
    explicit RemarkRoom(QString templatePath);

    // The fields of `entry` of which a page laid out with `options` prints less than all, in the
    // ledger's order: on a grid, FIELD_REMARK or none. None when no page can be laid out with
    // them, which a generation reports in its own words.
    QStringList cutFields(const ListEntry& entry, const GenerationOptions& options);

private:
    const std::optional<PageFrame>& frame(const GenerationOptions& options);

    struct FrameKey {
        std::optional<platform::FileStamp> templateStamp;
        QString paper;
        PageOrientation orientation = PageOrientation::Template;
        bool operator==(const FrameKey&) const = default;
    };

    QString templatePath_;
    std::optional<FrameKey> frameKey_;
    std::optional<PageFrame> frame_; // empty when the template cannot be read
};
