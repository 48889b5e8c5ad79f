// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/blackboard.h"

#include "core/failurereport.h"
#include "core/text.h"
#include "photo/exif.h"

#include <QHash>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace {

// A field and the properties that fill it, the first of them that holds a text.
struct Item {
    QString field;
    QStringList properties;
};

const Item ITEMS[] = {
    {QStringLiteral("工事名"), {QStringLiteral("ConstructionName")}},
    {QStringLiteral("受注者名"), {QStringLiteral("Contructor"), QStringLiteral("Constructor")}},
    {QStringLiteral("写真-大分類"), {QStringLiteral("LargeClassification")}},
    {QStringLiteral("写真区分"), {QStringLiteral("PhotoClassification")}},
    {QStringLiteral("工種"), {QStringLiteral("ConstructionType")}},
    {QStringLiteral("種別"), {QStringLiteral("MiddleClassification")}},
    {QStringLiteral("細別"), {QStringLiteral("SmallClassification")}},
    {QStringLiteral("写真タイトル"), {QStringLiteral("Title")}},
    {QStringLiteral("撮影箇所"), {QStringLiteral("ShootingSpot")}},
    {QStringLiteral("請負者説明文"), {QStringLiteral("ContractorRemarks")}},
    {QStringLiteral("備考"), {QStringLiteral("Remarks")}},
    {QStringLiteral("工種区分予備"), {QStringLiteral("ClassificationRemarks")}},
};

const QString MEASUREMENTS_FIELD = QStringLiteral("施工管理値");

} // namespace

QStringList blackboardFields()
{
    QStringList fields;
    for (const Item& item : ITEMS)
        fields.append(item.field);
    fields.append(MEASUREMENTS_FIELD);
    return fields;
}

namespace {

// A stored text as a field holds it: trimmed, its line breaks "\n".
QString cleaned(const QString& stored)
{
    QString text = text::trim(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A property's texts as one: an array's items, each cleaned, the empty ones left out, joined by
// spaces.
QString joined(const QStringList& texts)
{
    QStringList parts;
    for (const QString& stored : texts) {
        const QString text = cleaned(stored);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u' ');
}

// The measurement items' parts by item number and part name, from the properties
// "Measurements/MeasurementItems[n]/Part".
using Measurements = std::map<int, QHash<QString, QString>>;

Measurements measurementsOf(const std::vector<StoredXmp::Property>& properties)
{
    static const QRegularExpression itemPart(
        QStringLiteral("^Measurements/MeasurementItems\\[([0-9]{1,9})\\]/([^/\\[]+)$"));
    Measurements items;
    for (const StoredXmp::Property& property : properties) {
        const QRegularExpressionMatch match = itemPart.match(property.path);
        if (!match.hasMatch())
            continue;
        // A part is a line's word: its line breaks would split the item's line.
        const QString text = joined(property.texts).replace(u'\n', u' ');
        items[match.captured(1).toInt()].insert(match.captured(2), text);
    }
    return items;
}

// One line per item: "Name 設計値 DesignedValue 実測値 MeasuredValue Unit", what it lacks left out.
QString measurementLines(const Measurements& items)
{
    QStringList lines;
    for (const auto& [number, parts] : items) {
        const QString unit = parts.value(QStringLiteral("UnitName")).isEmpty()
                                 ? parts.value(QStringLiteral("Unit"))
                                 : parts.value(QStringLiteral("UnitName"));
        QStringList words;
        const auto add = [&words](const QString& label, const QString& value) {
            if (!value.isEmpty())
                words.append(label.isEmpty() ? value : label + u' ' + value);
        };
        add({}, parts.value(QStringLiteral("Name")));
        add(QStringLiteral("設計値"), parts.value(QStringLiteral("DesignedValue")));
        add(QStringLiteral("実測値"), parts.value(QStringLiteral("MeasuredValue")));
        add({}, unit);
        if (!words.isEmpty())
            lines.append(words.join(u' '));
    }
    return lines.join(u'\n');
}

BlackboardValues valuesOf(const StoredXmp& stored)
{
    QHash<QString, QStringList> texts;
    for (const StoredXmp::Property& property : stored.properties)
        texts.insert(property.path, property.texts); // a path is met once in a packet
    BlackboardValues values;
    for (const Item& item : ITEMS) {
        for (const QString& property : item.properties) {
            const QString text = joined(texts.value(property));
            if (!text.isEmpty()) {
                values.append({item.field, text});
                break;
            }
        }
    }
    const QString measurements = measurementLines(measurementsOf(stored.properties));
    if (!measurements.isEmpty())
        values.append({MEASUREMENTS_FIELD, measurements});
    return values;
}

} // namespace

BlackboardValues blackboardValues(const QString& path) noexcept
{
    try {
        return valuesOf(StoredXmp::read(path, PHOTO_INFO_NAMESPACE));
    } catch (...) {
        // Out of memory for the texts: the photo counts as one without a blackboard.
        logFailure("blackboard not read");
        return {};
    }
}

BlackboardValues blackboardValuesFromBytes(const QByteArray& imageBytes) noexcept
{
    try {
        return valuesOf(StoredXmp::fromBytes(imageBytes, PHOTO_INFO_NAMESPACE));
    } catch (...) {
        logFailure("blackboard not read");
        return {};
    }
}
