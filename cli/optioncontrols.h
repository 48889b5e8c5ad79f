// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settings.h"

#include <QString>

#include <map>

// The setting controls of a run without a window: they show the current values, as the
// window's controls show them when it starts, with the command line's texts typed over them.
// The settings' own `apply` then checks and tidies them as it does the window's.
class OptionControls : public SettingControls {
public:
    OptionControls(const Settings& settings, const std::map<SettingId, QString>& typed);

    QString text(SettingId id) const override;
    void setText(SettingId id, const QString& text) override;

private:
    std::map<SettingId, QString> texts_;
};
