// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/listentry.h"

#include <QString>
#include <QStringList>

#include <optional>

// The ledger's fields, by name, in the order a ledger shows them. Three are computed for each
// picture (its number, its time and its caption); 備考 is the entry's remark; any other name is a
// value the user gives each entry, kept in its `fields` under that name.

inline const QString FIELD_NUMBER = QStringLiteral("番号");
inline const QString FIELD_TIME = QStringLiteral("日時"); // labelled with the time type shown
inline const QString FIELD_CAPTION = QStringLiteral("タイトル");
inline const QString FIELD_REMARK = QStringLiteral("備考");

// What separates the names where they are one text: mosaro-cli's --fields and the stored value.
inline constexpr QChar FIELD_SEPARATOR = u',';

// The longest name, in characters.
inline constexpr qsizetype FIELD_NAME_MAX = 20;

// 番号, 日時, タイトル, 備考: the fields of a ledger before the user names others.
QStringList defaultLedgerFields();

// Whether the field's value is computed for each picture rather than given by the user.
bool isComputedField(const QString& name);

// Why `name` (trimmed) cannot be added to `fields`: empty, longer than FIELD_NAME_MAX, holding
// FIELD_SEPARATOR or a line break, or already there. None when it can.
std::optional<QString> fieldNameProblem(const QString& name, const QStringList& fields);

// The names in `text`, separated by FIELD_SEPARATOR and trimmed; none when a name is empty,
// too long or repeated.
std::optional<QStringList> parseFieldNames(const QString& text);

// The names as one text, as parseFieldNames reads them.
QString joinFieldNames(const QStringList& fields);

// The value the entry holds for a field that is not computed: its remark for 備考, else the value
// under that name (empty when it has none).
QString fieldValue(const ListEntry& entry, const QString& name);
