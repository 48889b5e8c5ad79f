// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/generationsettings.h"

#include "core/text.h"

std::optional<PaperSize> paperOf(const QString& text)
{
    return paperNamed(text);
}

PageOrientation orientationOf(const QString& text)
{
    if (text == ORIENTATION_PORTRAIT)
        return PageOrientation::Portrait;
    if (text == ORIENTATION_LANDSCAPE)
        return PageOrientation::Landscape;
    return PageOrientation::Template;
}

TimeSource timeSourceOf(const QString& text)
{
    if (text == TIME_TAKEN)
        return TimeSource::Taken;
    if (text == TIME_CREATED)
        return TimeSource::Created;
    if (text == TIME_MODIFIED)
        return TimeSource::Modified;
    return TimeSource::Now;
}

std::optional<QString> patternOf(const QString& text)
{
    if (text == NOSPEC)
        return std::nullopt;
    return text;
}

std::optional<TextAlignment> alignmentOf(const QString& text)
{
    if (text == QStringLiteral("左揃え"))
        return TextAlignment::Left;
    if (text == QStringLiteral("中央揃え"))
        return TextAlignment::Center;
    if (text == QStringLiteral("右揃え"))
        return TextAlignment::Right;
    return std::nullopt;
}

bool tickedOf(const QString& text)
{
    return text == u"1";
}

PageLayoutKind layoutOf(const QString& text)
{
    return text == LAYOUT_LEDGER ? PageLayoutKind::Ledger : PageLayoutKind::Grid;
}

GenerationOptions generationOptions(const Settings& settings)
{
    GenerationOptions options;
    options.paper = paperOf(settings.page_size_default);
    options.orientation = orientationOf(settings.muki_default);
    options.rows = text::parseWholeNumber(settings.gyousuu_default);
    options.columns = text::parseWholeNumber(settings.retsusuu_default);
    options.time = timeSourceOf(settings.datetime_type_default);
    options.pageTitle = patternOf(settings.page_title_default);
    options.pageTitleAlignment = alignmentOf(settings.page_title_align_default);
    options.caption = patternOf(settings.image_title_default);
    options.fileName = settings.file_title_default;
    options.quarterTurns = tickedOf(settings.auto_rotation_default);
    options.pageNumbers = tickedOf(settings.page_numbers_default);
    options.layout = layoutOf(settings.layout_default);
    return options;
}

GenerationOptions generationOptions(Settings& settings, const SettingControls& controls)
{
    settings.datetime_type_default = controls.text(SettingId::DatetimeType);
    GenerationOptions options = generationOptions(settings);
    options.quarterTurns = tickedOf(controls.text(SettingId::AutoRotation));
    return options;
}
