// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The electronic blackboard that cameras and apps of construction sites photograph with the
// site: its items are stored in the photo's XMP, in the namespace PHOTO_INFO_NAMESPACE (whatever
// prefix the writer gives it; usually "photo"). Each item fills a field of the ledger:
// clang-format off
//   ConstructionName                → 工事名
//   Contructor (so spelled by the writers), Constructor → 受注者名
//   LargeClassification             → 写真-大分類
//   PhotoClassification             → 写真区分
//   ConstructionType                → 工種
//   MiddleClassification            → 種別
//   SmallClassification             → 細別
//   Title                           → 写真タイトル
//   ShootingSpot                    → 撮影箇所
//   ContractorRemarks               → 請負者説明文
//   Remarks                         → 備考
//   ClassificationRemarks           → 工種区分予備, its items joined by spaces
//   Measurements/MeasurementItems   → 施工管理値, one line per item:
//       "Name 設計値 DesignedValue 実測値 MeasuredValue Unit", the parts it lacks left out; Unit is
//       the item's UnitName, else its Unit.
// clang-format on

inline const QString PHOTO_INFO_NAMESPACE =
    QStringLiteral("http://dcpadv.org/schema/3.0/photoinfo");

// The values of the fields that a blackboard fills, by field name, in blackboardFields()' order.
using BlackboardValues = QList<std::pair<QString, QString>>;

// The fields that a blackboard fills, in the order in which they are read and added to a ledger.
QStringList blackboardFields();

// The values of the photo at `path`. Each text is trimmed of leading and trailing whitespace and
// its line breaks become "\n"; a field whose text is then empty is left out. A photo without a
// blackboard, and one that cannot be read, gives none. Never throws: damaged metadata gives none,
// with one line in the log (category "mosaro").
BlackboardValues blackboardValues(const QString& path) noexcept;
// The same of an image held in memory.
BlackboardValues blackboardValuesFromBytes(const QByteArray& imageBytes) noexcept;
