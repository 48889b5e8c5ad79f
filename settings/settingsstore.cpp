// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsstore.h"

#include "core/failurereport.h"
#include "core/text.h"
#include "settings.h"
#include "streamedvalues.h"

#include "platform/usersettings.h"

#include <QFile>
#include <QVariant>
#include <optional>

namespace {

const QString AUTO_ROTATION_VALUE = QStringLiteral("auto_rotation_value");
const QString PAGE_NUMBERS_VALUE = QStringLiteral("page_numbers_value");
const QString LAYOUT_VALUE = QStringLiteral("layout_value");
const QString SHOW_THUMBNAILS = QStringLiteral("show_thumbnails");

// A check box is stored as "yes" or "no"; anything else reads as not ticked.
QString tickedOf(const QString& stored)
{
    return stored == QLatin1String("yes") ? QStringLiteral("1") : QStringLiteral("0");
}

QString storedOf(const QString& ticked)
{
    return ticked == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no");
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

    for (const Settings::ListSetting& setting : settings.listSettings())
        *setting.value =
            read_settings(*key, QString::fromLatin1(setting.name), *setting.list, *setting.value);
    if (const std::optional<QString> autoRotation = readText(*key, AUTO_ROTATION_VALUE))
        settings.auto_rotation_default = tickedOf(*autoRotation);
    if (const std::optional<QString> pageNumbers = readText(*key, PAGE_NUMBERS_VALUE))
        settings.page_numbers_default = tickedOf(*pageNumbers);
    // The control offers two layouts only: any other stored text leaves the setting as it was.
    if (const std::optional<QString> layout = readText(*key, LAYOUT_VALUE);
        layout && (*layout == LAYOUT_GRID || *layout == LAYOUT_LEDGER))
        settings.layout_default = *layout;
    return true;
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

    for (const Settings::ListSetting& setting : settings.listSettings())
        write_settings(*key, QString::fromLatin1(setting.name), *setting.list, *setting.value);
    key->setValue(AUTO_ROTATION_VALUE, storedOf(settings.auto_rotation_default));
    key->setValue(PAGE_NUMBERS_VALUE, storedOf(settings.page_numbers_default));
    key->setValue(LAYOUT_VALUE, settings.layout_default);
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
