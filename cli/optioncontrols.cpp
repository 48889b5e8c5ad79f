// SPDX-License-Identifier: GPL-3.0-or-later
#include "optioncontrols.h"

OptionControls::OptionControls(const Settings& settings, const std::map<SettingId, QString>& typed)
{
    // The stored settings go in first, which gives each id in the table a text for text() to find;
    // the typed ones then override them.
    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        setText(setting.id, settings.value(setting.id));
    for (const auto& [id, text] : typed)
        setText(id, text);
}

QString OptionControls::text(SettingId id) const
{
    return texts_.at(id);
}

// For a check setting any text but "1" is kept as "0", so "true" leaves it unticked.
void OptionControls::setText(SettingId id, const QString& text)
{
    // Like the window's check boxes, these are either ticked or not.
    if (descriptor(id).kind == SettingKind::Check)
        texts_[id] = text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    else
        texts_[id] = text;
}
