// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/generationsettings.h"

#include "core/text.h"

// Turns setting texts into typed generation options, one small reader for each kind of text. A
// text that a reader does not know gives a fallback or no value, never an error, so nothing here
// reports a bad entry. The first generationOptions() builds everything from the settings alone;
// the second updates the time type from the controls, calls the first, then replaces the rotation.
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
    options.paper = paperOf(settings.value(SettingId::PageSize));
    options.orientation = orientationOf(settings.value(SettingId::Muki));
    // A text that is no whole number leaves the count without a value. The range is not checked
    // here.
    options.rows = text::parseWholeNumber(settings.value(SettingId::Gyousuu));
    options.columns = text::parseWholeNumber(settings.value(SettingId::Retsusuu));
    options.time = timeSourceOf(settings.value(SettingId::DatetimeType));
    // The title and its alignment have no control, so they come from the fixed members and not
    // from the table of values.
    options.pageTitle = patternOf(settings.page_title_default);
    options.pageTitleAlignment = alignmentOf(settings.page_title_align_default);
    options.caption = patternOf(settings.value(SettingId::ImageTitle));
    // Passed on as it stands: NOSPEC is not turned into "none" here, as it is for the caption.
    options.fileName = settings.value(SettingId::FileTitle);
    options.quarterTurns = tickedOf(settings.value(SettingId::AutoRotation));
    options.pageNumbers = tickedOf(settings.value(SettingId::PageNumbers));
    options.layout = layoutOf(settings.value(SettingId::Layout));
    // Names that cannot be parsed give the default fields, so the ledger is not left without a
    // list.
    options.ledgerFields =
        parseFieldNames(settings.value(SettingId::LedgerFields)).value_or(defaultLedgerFields());
    return options;
}

GenerationOptions generationOptions(Settings& settings, const SettingControls& controls)
{
    // This must come before the options are built, since the call below reads the time type from
    // the settings.
    settings.value(SettingId::DatetimeType) = controls.text(SettingId::DatetimeType);
    GenerationOptions options = generationOptions(settings);
    // Only the options take the box's state. The rotation value in the settings stays as it was,
    // unlike the time type.
    options.quarterTurns = tickedOf(controls.text(SettingId::AutoRotation));
    return options;
}
