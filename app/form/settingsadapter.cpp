// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/settingsadapter.h"

#include "app/form/mosaroform.h"

#include "settings/generationsettings.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>

SettingsAdapter::SettingsAdapter(Settings& settings, MosaroForm& form, Dialogs& dialogs,
                                 SettingsStore& store)
    : settings_(settings)
    , form_(form)
    , dialogs_(dialogs)
    , store_(store)
{
}

QComboBox* SettingsAdapter::comboBox(SettingId id) const
{
    switch (id) {
    case SettingId::Muki:
        return form_.combobox_01;
    case SettingId::Gyousuu:
        return form_.combobox_02;
    case SettingId::Retsusuu:
        return form_.combobox_03;
    case SettingId::PageSize:
        return form_.combobox_06;
    case SettingId::DatetimeType:
        return form_.combobox_14;
    case SettingId::ImageTitle:
        return form_.combobox_15;
    case SettingId::FileTitle:
        return form_.combobox_16;
    case SettingId::Layout:
        return form_.layoutBox;
    case SettingId::AutoRotation:
    case SettingId::PageNumbers:
        break;
    }
    return nullptr;
}

QCheckBox* SettingsAdapter::checkBox(SettingId id) const
{
    switch (id) {
    case SettingId::AutoRotation:
        return form_.checkbox_01;
    case SettingId::PageNumbers:
        return form_.pageNumbersBox;
    default:
        return nullptr;
    }
}

QString SettingsAdapter::text(SettingId id) const
{
    if (QCheckBox* box = checkBox(id))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return comboBox(id)->currentText();
}

void SettingsAdapter::setText(SettingId id, const QString& text)
{
    if (QCheckBox* box = checkBox(id))
        box->setChecked(text == QLatin1String("1"));
    else
        comboBox(id)->setEditText(text);
}

void SettingsAdapter::showSettings()
{
    for (SettingId id :
         {SettingId::Muki, SettingId::Gyousuu, SettingId::Retsusuu, SettingId::PageSize,
          SettingId::DatetimeType, SettingId::ImageTitle, SettingId::FileTitle})
        setText(id, settings_.value(id));
    setText(SettingId::AutoRotation, settings_.auto_rotation_default);
    setText(SettingId::PageNumbers, settings_.page_numbers_default);
    setText(SettingId::Layout, settings_.layout_default);
}

void SettingsAdapter::apply()
{
    ::apply(settings_, *this, dialogs_);
}

GenerationOptions SettingsAdapter::generationOptions()
{
    return ::generationOptions(settings_, *this);
}

bool SettingsAdapter::load_settings()
{
    return store_.load_settings(settings_);
}

bool SettingsAdapter::save_settings()
{
    return store_.save_settings(settings_);
}

void SettingsAdapter::reset()
{
    settings_.reset_settings();
    save_settings();
    showSettings();
}
