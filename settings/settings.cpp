// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "core/dialogs.h"
#include "core/text.h"

void Settings::reset_settings()
{
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        QStringList& list = choices(setting.id);
        list.clear();
        for (const char* choice : setting.choices)
            list.append(QString::fromUtf8(choice));
        value(setting.id) = QString::fromUtf8(setting.value);
    }
    page_title_default = QStringLiteral("写真一覧(%N)");
    page_title_align_default = QStringLiteral("中央揃え");
}

void apply(Settings& settings, SettingControls& controls, Dialogs& dialogs)
{
    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        settings.value(setting.id) = controls.text(setting.id);

    // Rows before columns, and the first rejection ends it: one command shows at most one box.
    try_int(settings.value(SettingId::Gyousuu), QStringLiteral("行数"), dialogs);
    try_int(settings.value(SettingId::Retsusuu), QStringLiteral("列数"), dialogs);

    // Only the controls get the tidied texts; the values in force keep what the user left, so
    // that this command generates and stores exactly that.
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        const QString& value = settings.value(setting.id);
        controls.setText(setting.id,
                         setting.kind == SettingKind::List ? NOSPEC_if_empty(value) : value);
    }
}

void try_int(const QString& value, const QString& field, Dialogs& dialogs,
             const QString& another_value)
{
    const QString trimmed = text::trim(value);
    if (trimmed == NOSPEC || trimmed == another_value || text::parseWholeNumber(trimmed))
        return;
    dialogs.error(QStringLiteral("ERROR"),
                  QStringLiteral("「") + field + QStringLiteral("」の欄が間違っています。"));
    throw FieldRejected(field);
}

QString NOSPEC_if_empty(const QString& text)
{
    const QString trimmed = text::trim(text);
    return trimmed.isEmpty() ? NOSPEC : trimmed;
}
