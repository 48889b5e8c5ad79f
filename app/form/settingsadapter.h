// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "settings/settings.h"

#include <functional>

class Dialogs;
class MosaroForm;
class QObject;
class SettingsStore;

// The settings as the form shows them: each setting's control text read and written, the values
// in force taken from the controls with the field check, and the settings loaded, stored and
// brought back to the built-in ones through the store.
class SettingsAdapter : public SettingControls {
public:
    SettingsAdapter(Settings& settings, MosaroForm& form, Dialogs& dialogs, SettingsStore& store);

    QString text(SettingId id) const override;
    void setText(SettingId id, const QString& text) override;

    // Shows the values in force in the controls.
    void showSettings();
    // Calls `changed` in `receiver`'s thread after each change of any setting's control.
    void connectChanges(QObject* receiver, const std::function<void()>& changed);
    // Copies the control texts into the values in force and checks rows and columns; a rejected
    // field shows its box and throws.
    void apply();
    // The options for the values in force, with the time type and auto rotation as the controls
    // show them now; the template and the output folder are the caller's to fill in.
    GenerationOptions generationOptions();

    // Whether the store could be read: false on the first run.
    bool load_settings();
    bool save_settings();
    // Brings back the built-in settings, stores them and shows them.
    void reset();

private:
    Settings& settings_;
    MosaroForm& form_;
    Dialogs& dialogs_;
    SettingsStore& store_;
};
