// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "settings/settings.h"

#include <QString>

#include <optional>

// The one place where the texts of the window's choices become the typed options of a
// generation. The settings keep their texts, as the controls show them and the store keeps them.

// The texts of the time-type control.
inline const QString TIME_TAKEN = QStringLiteral("撮影日時");
inline const QString TIME_CREATED = QStringLiteral("画像作成日時");
inline const QString TIME_MODIFIED = QStringLiteral("画像更新日時");
inline const QString TIME_GENERATED = QStringLiteral("ワード生成日時");

// The texts of the orientation control.
inline const QString ORIENTATION_PORTRAIT = QStringLiteral("縦向き");
inline const QString ORIENTATION_LANDSCAPE = QStringLiteral("横向き");

// A paper of PAGE_SIZE_INFO by its exact name; the template's own for any other text.
std::optional<PaperSize> paperOf(const QString& text);
// Portrait or landscape for their texts; the template's for any other.
PageOrientation orientationOf(const QString& text);
// The time source the time-type text names; the generation's own time for any other text.
TimeSource timeSourceOf(const QString& text);
// The pattern, or none for exactly NOSPEC (an empty pattern is a pattern).
std::optional<QString> patternOf(const QString& text);
// "左揃え", "中央揃え" or "右揃え"; none for any other text.
std::optional<TextAlignment> alignmentOf(const QString& text);
// A check box is ticked when its text is exactly "1".
bool tickedOf(const QString& text);

// The ledger for exactly LAYOUT_LEDGER; the grid for any other text.
PageLayoutKind layoutOf(const QString& text);

// The options that the values in force ask for. The template, the output folder and the answer
// to a name clash are the front end's to fill in.
GenerationOptions generationOptions(const Settings& settings);

// The options for the values in force, with the time type and auto rotation as the controls
// show them now. The time-type text also becomes the setting's current value, as reading an
// image's time makes it.
GenerationOptions generationOptions(Settings& settings, const SettingControls& controls);
