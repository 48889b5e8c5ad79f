// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelist/fieldmerge.h"

#include "core/ledgerfields.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The third member is 0 in each entry built here, so expected and merged entries differ only by
// path, remark or fields.
ListEntry entry(const char* path, const char* remark = "",
                const QMap<QString, QString>& fields = {})
{
    return {text(path), text(remark), 0, fields};
}

void PrintTo(const ListEntry& e, std::ostream* out)
{
    *out << '{' << e.path.toStdString() << " remark \"" << e.remark.toStdString() << '"';
    // QMap iterates in key order, so equal maps print alike whatever order they were filled in.
    for (auto field = e.fields.cbegin(); field != e.fields.cend(); ++field)
        *out << ' ' << field.key().toStdString() << '=' << field.value().toStdString();
    *out << '}';
}

void PrintTo(const FieldOfEntry& f, std::ostream* out)
{
    *out << f.row << ':' << f.field.toStdString();
}

// The members up to held are the arguments of the merge; the last three are what it must return.
struct MergeCase {
    const char* name;
    ListEntries entries;
    QStringList fields;
    // Matched to entries by position: the first element holds what was read for the first entry,
    // and an empty element leaves its entry alone.
    QList<ReadFieldValues> read;
    // Decides which value stays when an entry's field already holds a different one. The remark
    // does not follow it: "typed" stays even under Replace.
    HeldValues held;
    ListEntries merged;
    QStringList mergedFields;
    // The row is zero-based. Both modes report a differing value: Replace gives {0, KOUSHU} after
    // overwriting, Keep gives {1, KOUSHU} after leaving it. Equal values, filled empty ones and
    // kept remarks are not reported.
    QList<FieldOfEntry> heldValues;
};

// Prints the case name alone, which keeps GoogleTest from dumping the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << c.name;
}

class MergingFieldValues : public testing::TestWithParam<MergeCase> {};

TEST_P(MergingFieldValues, setsTheEntriesAndAddsTheMissingFields)
{
    const MergeCase& c = GetParam();
    const FieldMerge merge = mergeFieldValues(c.entries, c.fields, c.read, c.held);
    EXPECT_EQ(merge.entries, c.merged);
    // Fields are compared as ordered lists. Existing ones keep their place and new ones follow as
    // first read: NAME and KOUSHU from a.jpg, then only SPOT from b.jpg, as KOUSHU is already
    // there.
    EXPECT_EQ(merge.fields, c.mergedFields);
    EXPECT_EQ(merge.held, c.heldValues);
}

const QString KOUSHU = text("工種");
const QString SPOT = text("撮影箇所");
const QString NAME = text("工事名");

// In the case of empty and computed values, KOUSHU and NAME are read as empty and the number and
// caption carry text. None of the four may change the entry or add a field, so "typed" survives
// Replace and the list stays {KOUSHU}. In the Keep case the empty SPOT of b.jpg is still filled
// with No.3, because there is nothing to keep. The case names become part of the test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergingFieldValues,
    testing::Values(
        MergeCase{"newFieldsAfterTheOthersInTheOrderRead",
                  {entry("a.jpg"), entry("b.jpg")},
                  defaultLedgerFields(),
                  {{{NAME, text("改良工事")}, {KOUSHU, text("擁壁工")}},
                   {{SPOT, text("No.3")}, {KOUSHU, text("舗装工")}}},
                  HeldValues::Replace,
                  {entry("a.jpg", "", {{NAME, text("改良工事")}, {KOUSHU, text("擁壁工")}}),
                   entry("b.jpg", "", {{SPOT, text("No.3")}, {KOUSHU, text("舗装工")}})},
                  defaultLedgerFields() + QStringList{NAME, KOUSHU, SPOT},
                  {}},
        MergeCase{"fieldsThatExistKeepTheirPlace",
                  {entry("a.jpg")},
                  {KOUSHU, FIELD_NUMBER},
                  {{{NAME, text("改良工事")}, {KOUSHU, text("擁壁工")}}},
                  HeldValues::Replace,
                  {entry("a.jpg", "", {{NAME, text("改良工事")}, {KOUSHU, text("擁壁工")}})},
                  {KOUSHU, FIELD_NUMBER, NAME},
                  {}},
        MergeCase{"remarkOnlyWhereTheEntryHasNone",
                  {entry("a.jpg", "typed"), entry("b.jpg")},
                  {FIELD_NUMBER},
                  {{{FIELD_REMARK, text("北側")}}, {{FIELD_REMARK, text("南側")}}},
                  HeldValues::Replace,
                  {entry("a.jpg", "typed"), entry("b.jpg", "南側")},
                  {FIELD_NUMBER, FIELD_REMARK},
                  {}},
        MergeCase{"differingValuesReplacedAndReported",
                  {entry("a.jpg", "", {{KOUSHU, text("typed")}, {SPOT, text("same")}})},
                  {KOUSHU, SPOT},
                  {{{KOUSHU, text("擁壁工")}, {SPOT, text("same")}}},
                  HeldValues::Replace,
                  {entry("a.jpg", "", {{KOUSHU, text("擁壁工")}, {SPOT, text("same")}})},
                  {KOUSHU, SPOT},
                  {{0, KOUSHU}}},
        MergeCase{"differingValuesKeptAndReported",
                  {entry("a.jpg"), entry("b.jpg", "", {{KOUSHU, text("typed")}, {SPOT, {}}})},
                  {KOUSHU},
                  {{{KOUSHU, text("擁壁工")}}, {{KOUSHU, text("舗装工")}, {SPOT, text("No.3")}}},
                  HeldValues::Keep,
                  {entry("a.jpg", "", {{KOUSHU, text("擁壁工")}}),
                   entry("b.jpg", "", {{KOUSHU, text("typed")}, {SPOT, text("No.3")}})},
                  {KOUSHU, SPOT},
                  {{1, KOUSHU}}},
        MergeCase{
            "emptyAndComputedValuesAreNone",
            {entry("a.jpg", "", {{KOUSHU, text("typed")}})},
            {KOUSHU},
            {{{KOUSHU, {}}, {NAME, {}}, {FIELD_NUMBER, text("9")}, {FIELD_CAPTION, text("x")}}},
            HeldValues::Replace,
            {entry("a.jpg", "", {{KOUSHU, text("typed")}})},
            {KOUSHU},
            {}},
        MergeCase{"entriesReadForNothingStayAsTheyWere",
                  {entry("a.jpg", "r", {{KOUSHU, text("typed")}}), entry("b.jpg")},
                  {KOUSHU},
                  {{}, {{KOUSHU, text("擁壁工")}}},
                  HeldValues::Replace,
                  {entry("a.jpg", "r", {{KOUSHU, text("typed")}}),
                   entry("b.jpg", "", {{KOUSHU, text("擁壁工")}})},
                  {KOUSHU},
                  {}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

} // namespace
