// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ledgerfields.h"

// Names are checked by one rule, fieldNameProblem, which parseFieldNames applies to each piece of
// a joined text, so that joinFieldNames gives back a text that splits into the same names.
QStringList defaultLedgerFields()
{
    return {FIELD_NUMBER, FIELD_TIME, FIELD_CAPTION, FIELD_REMARK};
}

bool isComputedField(const QString& name)
{
    return name == FIELD_NUMBER || name == FIELD_TIME || name == FIELD_CAPTION;
}

std::optional<QString> fieldNameProblem(const QString& name, const QStringList& fields)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("項目名を入力してください。");
    // Counts UTF-16 units after trimming, so a character outside the BMP takes two of the 20.
    if (trimmed.size() > FIELD_NAME_MAX)
        return QStringLiteral("項目名は%1文字までです。").arg(FIELD_NAME_MAX);
    if (trimmed.contains(FIELD_SEPARATOR) || trimmed.contains(u'\n') || trimmed.contains(u'\r'))
        return QStringLiteral("項目名に「,」や改行は使えません。");
    if (fields.contains(trimmed))
        return QStringLiteral("「%1」はすでにあります。").arg(trimmed);
    return std::nullopt;
}

std::optional<QStringList> parseFieldNames(const QString& text)
{
    QStringList fields;
    for (const QString& name : text.split(FIELD_SEPARATOR)) {
        // Checking against the names gathered so far catches repeats: "a,b, a" fails at its third
        // name. An empty text splits into one empty name and fails too.
        if (fieldNameProblem(name, fields))
            return std::nullopt;
        fields.append(name.trimmed());
    }
    return fields;
}

QString joinFieldNames(const QStringList& fields)
{
    return fields.join(FIELD_SEPARATOR);
}

QString fieldValue(const ListEntry& entry, const QString& name)
{
    return name == FIELD_REMARK ? entry.remark : entry.fields.value(name);
}
