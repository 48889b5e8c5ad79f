// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

namespace platform {

// Where settings are kept: a QSettings path and its format.
struct SettingsLocation {
    QString path;
    QSettings::Format format;
};

// The user's own settings: the registry key HKEY_CURRENT_USER\`registryKey` in its 64-bit view on
// Windows; elsewhere an INI file at the user's configuration location for `organisation` and
// `application`.
SettingsLocation userSettingsLocation(const QString& registryKey, const QString& organisation,
                                      const QString& application);

// Whether the settings at `location` exist and can be read, without creating them.
bool settingsExist(const SettingsLocation& location);

} // namespace platform
