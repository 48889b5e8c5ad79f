// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsstore.h"

#include "core/failurereport.h"
#include "core/ledgerfields.h"
#include "core/text.h"
#include "settings.h"
#include "streamedvalues.h"

#include "platform/usersettings.h"

#include <QFile>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace {

const QString SHOW_THUMBNAILS = QStringLiteral("show_thumbnails");
// The recent projects as the histories are kept: a count, then one numbered value each.
const QString RECENT_PROJECTS = QStringLiteral("recent_project");

// A check box is stored as "yes" or "no"; anything else reads as not ticked.
QString tickedOf(const QString& stored)
{
    return stored == QLatin1String("yes") ? QStringLiteral("1") : QStringLiteral("0");
}

QString storedOf(const QString& ticked)
{
    return ticked == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no");
}

bool isChoice(const SettingDescriptor& setting, const QString& text)
{
    for (const char* choice : setting.choices) {
        if (text == QString::fromUtf8(choice))
            return true;
    }
    return false;
}

// Only plain texts count: anything else under one of our names (a list that the INI parser made
// of "a, b", a hand-written @Variant, a DWORD in the registry) is damage, read as missing.
std::optional<QString> readText(const QSettings& key, const QString& name)
{
    const QVariant stored = key.value(name);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

// The front ends go on without stored settings, or without storing them; the log says why.
bool refused(const char* context, const QString& path)
{
    logFailure(context, MosaroError::technical(
                            QStringLiteral("%1 cannot be read or written").arg(path), path));
    return false;
}

// An INI file that QSettings must not parse: see streamedvalues.h.
bool fileHoldsStreamedValue(const platform::SettingsLocation& location)
{
    if (location.format != QSettings::IniFormat)
        return false;
    QFile file(location.path);
    return file.open(QIODevice::ReadOnly) && holdsStreamedValue(file.readAll());
}

} // namespace

SettingsStore::SettingsStore()
    : location_(platform::userSettingsLocation(SOFT_KEY, QStringLiteral("Brenwick"),
                                               QStringLiteral("Mosaro")))
{
}

SettingsStore::SettingsStore(const QString& iniPath)
    : location_{iniPath, QSettings::IniFormat}
{
}

QString SettingsStore::location() const
{
    return location_.path;
}

std::unique_ptr<QSettings> SettingsStore::open() const
{
    auto key = std::make_unique<QSettings>(location_.path, location_.format);
    key->setAtomicSyncRequired(true);
    return key;
}

bool SettingsStore::load_settings(Settings& settings) const
{
    if (!platform::settingsExist(location_))
        return false;
    // Such a file is no first run either; nothing of it is read, and the next save replaces it.
    if (fileHoldsStreamedValue(location_)) {
        logFailure(
            "settings not read",
            MosaroError::technical(QStringLiteral("%1 holds a value to be decoded as a data stream")
                                       .arg(location_.path),
                                   location_.path));
        return true;
    }
    const std::unique_ptr<QSettings> key = open();
    // A line that cannot be parsed costs only that line: QSettings still reads the others.
    if (key->status() == QSettings::AccessError)
        return refused("settings not read", location_.path);

    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        read_setting(*key, setting, settings);
    return true;
}

void SettingsStore::read_setting(const QSettings& key, const SettingDescriptor& setting,
                                 Settings& settings)
{
    const QString name = QString::fromUtf8(setting.key);
    QString& value = settings.value(setting.id);
    const std::optional<QString> stored = readText(key, name + QStringLiteral("_value"));
    switch (setting.kind) {
    case SettingKind::List:
        value = read_settings(key, name, settings.choices(setting.id), value);
        return;
    case SettingKind::Check:
        if (stored)
            value = tickedOf(*stored);
        return;
    case SettingKind::Choice:
        // The control offers its choices only: any other stored text leaves the setting as it
        // was.
        if (stored && isChoice(setting, *stored))
            value = *stored;
        return;
    case SettingKind::Names:
        if (stored && parseFieldNames(*stored))
            value = joinFieldNames(*parseFieldNames(*stored));
        return;
    }
}

void SettingsStore::write_setting(QSettings& key, const SettingDescriptor& setting,
                                  Settings& settings)
{
    const QString name = QString::fromUtf8(setting.key);
    const QString& value = settings.value(setting.id);
    switch (setting.kind) {
    case SettingKind::List:
        write_settings(key, name, settings.choices(setting.id), value);
        return;
    case SettingKind::Check:
        key.setValue(name + QStringLiteral("_value"), storedOf(value));
        return;
    case SettingKind::Choice:
    case SettingKind::Names:
        key.setValue(name + QStringLiteral("_value"), value);
        return;
    }
}

bool SettingsStore::load_show_thumbnails() const
{
    if (!platform::settingsExist(location_) || fileHoldsStreamedValue(location_))
        return true;
    const std::optional<QString> stored = readText(*open(), SHOW_THUMBNAILS);
    return !stored || *stored != QLatin1String("no");
}

bool SettingsStore::save_show_thumbnails(bool shown) const
{
    if (fileHoldsStreamedValue(location_))
        return refused("settings not stored", location_.path);
    const std::unique_ptr<QSettings> key = open();
    if (key->status() != QSettings::NoError || !key->isWritable())
        return refused("settings not stored", location_.path);
    key->setValue(SHOW_THUMBNAILS, shown ? QStringLiteral("yes") : QStringLiteral("no"));
    key->sync();
    if (key->status() == QSettings::AccessError)
        return refused("settings not stored", location_.path);
    return true;
}

QString SettingsStore::read_settings(const QSettings& key, const QString& name,
                                     QStringList& the_list, const QString& value)
{
    const std::optional<QString> countText = readText(key, name + QStringLiteral("_count"));
    const std::optional<std::int64_t> count =
        countText ? text::parseWholeNumber(*countText) : std::nullopt;
    if (!count)
        return value;
    if (*count >= 0) {
        the_list.clear();
        // A huge count costs nothing: the first missing entry ends the loop.
        for (std::int64_t index = 0; index < *count; ++index) {
            const std::optional<QString> entry =
                readText(key, name + QLatin1Char('_') + QString::number(index));
            if (!entry)
                return value;
            the_list.append(*entry);
        }
    }
    return readText(key, name + QStringLiteral("_value")).value_or(value);
}

bool SettingsStore::save_settings(Settings& settings) const
{
    // QSettings reads the file it replaces; one that loading refused goes first.
    if (fileHoldsStreamedValue(location_) && !QFile::remove(location_.path))
        return refused("settings not stored", location_.path);
    const std::unique_ptr<QSettings> key = open();
    if (key->status() != QSettings::NoError || !key->isWritable())
        return refused("settings not stored", location_.path);

    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        write_setting(*key, setting, settings);
    key->sync();
    // A parse error in the file being replaced is no failure of this save: QSettings still
    // writes everything, in its own well-formed form, over the damaged file.
    if (key->status() == QSettings::AccessError)
        return refused("settings not stored", location_.path);
    return true;
}

void SettingsStore::write_settings(QSettings& key, const QString& name, QStringList& the_list,
                                   const QString& value)
{
    if (!the_list.contains(value))
        the_list.append(value);
    key.setValue(name + QStringLiteral("_value"), value);
    key.setValue(name + QStringLiteral("_count"), QString::number(the_list.size()));
    for (qsizetype index = 0; index < the_list.size(); ++index)
        key.setValue(name + QLatin1Char('_') + QString::number(index), the_list.at(index));
}

QStringList SettingsStore::load_recent_projects(int most) const
{
    QStringList projects;
    if (!platform::settingsExist(location_) || fileHoldsStreamedValue(location_))
        return projects;
    const std::unique_ptr<QSettings> key = open();
    bool whole = false;
    const int count = readText(*key, RECENT_PROJECTS + QStringLiteral("_count"))
                          .value_or(QString())
                          .toInt(&whole);
    for (int i = 0; whole && i < std::min(count, most); ++i) {
        const std::optional<QString> path =
            readText(*key, RECENT_PROJECTS + u'_' + QString::number(i));
        if (path && !path->isEmpty() && !projects.contains(*path))
            projects.append(*path);
    }
    return projects;
}

bool SettingsStore::save_recent_projects(const QStringList& projects) const
{
    if (fileHoldsStreamedValue(location_))
        return refused("settings not stored", location_.path);
    const std::unique_ptr<QSettings> key = open();
    if (key->status() != QSettings::NoError || !key->isWritable())
        return refused("settings not stored", location_.path);
    const QString countName = RECENT_PROJECTS + QStringLiteral("_count");
    bool whole = false;
    const int before = readText(*key, countName).value_or(QString()).toInt(&whole);
    for (int i = int(projects.size()); whole && i < before; ++i)
        key->remove(RECENT_PROJECTS + u'_' + QString::number(i));
    key->setValue(countName, QString::number(projects.size()));
    for (int i = 0; i < projects.size(); ++i)
        key->setValue(RECENT_PROJECTS + u'_' + QString::number(i), projects.at(i));
    key->sync();
    if (key->status() == QSettings::AccessError)
        return refused("settings not stored", location_.path);
    return true;
}
