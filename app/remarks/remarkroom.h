// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "page/pageplan.h"
#include "platform/platform.h"

#include <QString>

#include <optional>

// Whether the page will cut a remark, as the window's note says it: the remark's room is worked
// out as a generation works it out, from the template's page with the paper and orientation
// chosen. The template is read again only when it, the paper or the orientation changes, since
// the note follows every key typed.
class RemarkRoom {
public:
    explicit RemarkRoom(QString templatePath);

    // Whether a page laid out with `options` prints less than all of `remark`. False when no page
    // can be laid out with them, which a generation reports in its own words.
    bool cuts(const QString& remark, const GenerationOptions& options);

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
