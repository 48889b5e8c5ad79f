// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/usersettings.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

class Settings;
struct SettingDescriptor;

inline const QString COMPANY_KEY = QStringLiteral("SOFTWARE\\Brenwick");
inline const QString SOFT_KEY = COMPANY_KEY + QStringLiteral("\\Mosaro");

// Keeps the settings and their histories between runs: in the registry under
// HKEY_CURRENT_USER\SOFT_KEY on Windows, in an INI file at the user's configuration location
// (organisation "Brenwick", application "Mosaro") elsewhere. Every value is a text. The store is
// opened and closed within each load and each save.
class SettingsStore {
public:
    // The user's own store.
    SettingsStore();
    // An INI file at `iniPath`, for tests and other front ends.
    explicit SettingsStore(const QString& iniPath);

    // Puts the stored lists and values in place of those in `settings` where the store has them.
    // Returns false when the store could not be opened for reading (the first run); values that
    // are missing or damaged, and lines that cannot be parsed, leave their setting as it was.
    bool load_settings(Settings& settings) const;

    // Writes every value, after appending each current value that is new to its choice list.
    // Returns false when any step failed; shows nothing and throws nothing. An INI file is
    // replaced whole, so a save that dies halfway leaves the previous file.
    bool save_settings(Settings& settings) const;

    // Whether the list shows its photos' thumbnails: a preference of the window, kept beside the
    // settings but shaping no document. On when it was never stored or cannot be read.
    bool load_show_thumbnails() const;
    // Stores it at once; false when that failed. The other values stored stay as they are.
    bool save_show_thumbnails(bool shown) const;

    // The projects last saved or opened, newest first, at most `most`; none when never stored
    // or unreadable.
    QStringList load_recent_projects(int most) const;
    // Stores them at once; false when that failed. The other values stored stay as they are.
    bool save_recent_projects(const QStringList& projects) const;

    // Where the store lives (an INI file path or the registry key), for messages.
    QString location() const;

private:
    std::unique_ptr<QSettings> open() const;

    static void read_setting(const QSettings& key, const SettingDescriptor& setting,
                             Settings& settings);
    static void write_setting(QSettings& key, const SettingDescriptor& setting, Settings& settings);
    static QString read_settings(const QSettings& key, const QString& name, QStringList& the_list,
                                 const QString& value);
    static void write_settings(QSettings& key, const QString& name, QStringList& the_list,
                               const QString& value);

    platform::SettingsLocation location_;
};
