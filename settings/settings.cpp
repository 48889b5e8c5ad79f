// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "core/dialogs.h"
#include "core/text.h"

#include <stdexcept>
#include <utility>

void Settings::reset_settings()
{
    muki_list = {NOSPEC, QStringLiteral("縦向き"), QStringLiteral("横向き")};
    muki_default = NOSPEC;
    gyousuu_list = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4")};
    gyousuu_default = QStringLiteral("2");
    retsusuu_list = gyousuu_list;
    retsusuu_default = QStringLiteral("2");
    page_size_list = {NOSPEC,
                      QStringLiteral("A4"),
                      QStringLiteral("A3"),
                      QStringLiteral("A2"),
                      QStringLiteral("B5"),
                      QStringLiteral("B4"),
                      QStringLiteral("B3")};
    page_size_default = NOSPEC;
    datetime_type_list = {QStringLiteral("撮影日時"), QStringLiteral("画像作成日時"),
                          QStringLiteral("画像更新日時"), QStringLiteral("ワード生成日時")};
    datetime_type_default = QStringLiteral("ワード生成日時");
    image_title_list = {NOSPEC,
                        QStringLiteral("画像 #%N"),
                        QStringLiteral("%F"),
                        QStringLiteral("(%N) %F"),
                        QStringLiteral("%Y年%m月%d日"),
                        QStringLiteral("%Y年%m月%d日 %H時%M分"),
                        QStringLiteral("%Y-%m-%d"),
                        QStringLiteral("%Y-%m-%d %H:%M")};
    image_title_default = QStringLiteral("(%N) %F");
    file_title_list = {QStringLiteral("写真一覧"), QStringLiteral("写真一覧(%Y年%m月%d日)"),
                       QStringLiteral("私のアルバム(%Y年%m月%d日)"),
                       QStringLiteral("実験結果-%Y-%m-%d"), QStringLiteral("押収品-%Y年%m月%d日")};
    file_title_default = QStringLiteral("写真一覧");
    auto_rotation_default = QStringLiteral("1");
    page_numbers_default = QStringLiteral("0");
    layout_default = LAYOUT_GRID;

    page_title_default = QStringLiteral("写真一覧(%N)");
    page_title_align_default = QStringLiteral("中央揃え");
}

std::array<Settings::ListSetting, 7> Settings::listSettings()
{
    return {{
        {SettingId::Muki, "muki", &muki_list, &muki_default},
        {SettingId::Gyousuu, "gyousuu", &gyousuu_list, &gyousuu_default},
        {SettingId::Retsusuu, "retsusuu", &retsusuu_list, &retsusuu_default},
        {SettingId::PageSize, "page_size", &page_size_list, &page_size_default},
        {SettingId::DatetimeType, "datetime_type", &datetime_type_list, &datetime_type_default},
        {SettingId::ImageTitle, "image_title", &image_title_list, &image_title_default},
        {SettingId::FileTitle, "file_title", &file_title_list, &file_title_default},
    }};
}

const QString& Settings::value(SettingId id) const
{
    switch (id) {
    case SettingId::Muki:
        return muki_default;
    case SettingId::Gyousuu:
        return gyousuu_default;
    case SettingId::Retsusuu:
        return retsusuu_default;
    case SettingId::PageSize:
        return page_size_default;
    case SettingId::DatetimeType:
        return datetime_type_default;
    case SettingId::ImageTitle:
        return image_title_default;
    case SettingId::FileTitle:
        return file_title_default;
    case SettingId::AutoRotation:
        return auto_rotation_default;
    case SettingId::PageNumbers:
        return page_numbers_default;
    case SettingId::Layout:
        return layout_default;
    }
    throw std::invalid_argument("unknown setting id");
}

QString& Settings::value(SettingId id)
{
    return const_cast<QString&>(std::as_const(*this).value(id));
}

void apply(Settings& settings, SettingControls& controls, Dialogs& dialogs)
{
    for (const Settings::ListSetting& setting : settings.listSettings())
        *setting.value = controls.text(setting.id);
    settings.auto_rotation_default = controls.text(SettingId::AutoRotation);
    settings.page_numbers_default = controls.text(SettingId::PageNumbers);
    settings.layout_default = controls.text(SettingId::Layout);

    // Rows before columns, and the first rejection ends it: one command shows at most one box.
    try_int(settings.gyousuu_default, QStringLiteral("行数"), dialogs);
    try_int(settings.retsusuu_default, QStringLiteral("列数"), dialogs);

    // Only the controls get the tidied texts; the values in force keep what the user left, so
    // that this command generates and stores exactly that.
    for (const Settings::ListSetting& setting : settings.listSettings())
        controls.setText(setting.id, NOSPEC_if_empty(*setting.value));
    controls.setText(SettingId::AutoRotation, settings.auto_rotation_default);
    controls.setText(SettingId::PageNumbers, settings.page_numbers_default);
    controls.setText(SettingId::Layout, settings.layout_default);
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
