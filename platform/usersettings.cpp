// SPDX-License-Identifier: GPL-3.0-or-later
#include "usersettings.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {

#ifdef Q_OS_WIN
const QString CURRENT_USER = QStringLiteral("HKEY_CURRENT_USER\\");
#endif

} // namespace

SettingsLocation userSettingsLocation(const QString& registryKey, const QString& organisation,
                                      const QString& application)
{
#ifdef Q_OS_WIN
    Q_UNUSED(organisation);
    Q_UNUSED(application);
    return {CURRENT_USER + registryKey, QSettings::Registry64Format};
#else
    Q_UNUSED(registryKey);
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, organisation, application);
    return {ini.fileName(), QSettings::IniFormat};
#endif
}

bool settingsExist(const SettingsLocation& location)
{
#ifdef Q_OS_WIN
    // QSettings creates a missing registry key as soon as it reads it, which would hide that it
    // was missing: ask the registry itself.
    if (location.format == QSettings::Registry64Format) {
        const QString subKey = location.path.mid(CURRENT_USER.size());
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(subKey.utf16()), 0,
                          KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
#endif
    const QFileInfo file(location.path);
    return file.isFile() && file.isReadable();
}

} // namespace platform
