// SPDX-License-Identifier: GPL-3.0-or-later
#include "optioncontrols.h"

OptionControls::OptionControls(const Settings& settings, const std::map<SettingId, QString>& typed)
{
    for (const SettingId id :
         {SettingId::Muki, SettingId::Gyousuu, SettingId::Retsusuu, SettingId::PageSize,
          SettingId::DatetimeType, SettingId::ImageTitle, SettingId::FileTitle,
          SettingId::AutoRotation, SettingId::PageNumbers, SettingId::Layout})
        setText(id, settings.value(id));
    for (const auto& [id, text] : typed)
        setText(id, text);
}

QString OptionControls::text(SettingId id) const
{
    return texts_.at(id);
}

void OptionControls::setText(SettingId id, const QString& text)
{
    // Like the window's check boxes, auto rotation and page numbers are either ticked or not.
    if (id == SettingId::AutoRotation || id == SettingId::PageNumbers)
        texts_[id] = text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    else
        texts_[id] = text;
}
