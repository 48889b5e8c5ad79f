#pragma once

#include <QSettings>
#include <QString>

#include <memory>

class Settings;

inline const QString COMPANY_KEY = QStringLiteral("SOFTWARE\\Brenwick");
inline const QString SOFT_KEY = COMPANY_KEY + QStringLiteral("\\Mosaro");

// Keeps the settings and their histories between runs: in the registry under
// HKEY_CURRENT_USER\SOFT_KEY on Windows, in an INI file at the user's configuration location
// (organisation "Brenwick", application "Mosaro") elsewhere. Every value is a text.
class SettingsStore {
public:
    // The user's own store.
    SettingsStore();
    // An INI file at `iniPath`, for tests and other front ends.
    explicit SettingsStore(const QString& iniPath);

    // Puts the stored lists and values in place of those in `settings` where the store has them.
    // Returns false when the store could not be opened for reading (the first run).
    bool load_settings(Settings& settings) const;

    // Writes every value; returns false when any step failed. Never throws.
    bool save_settings(Settings& settings) const;

    // Where the store lives (an INI file path or the registry key), for messages.
    QString location() const;

private:
    std::unique_ptr<QSettings> open() const;

    QString iniPath_; // empty: the platform's own store
};
