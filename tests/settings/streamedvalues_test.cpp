// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/streamedvalues.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct StreamedCase {
    const char* name;
    QByteArray value; // as written after "key=" in the file
    bool streamed;
};

void PrintTo(const StreamedCase& c, std::ostream* out)
{
    *out << c.name;
}

class StreamedValues : public testing::TestWithParam<StreamedCase> {};

// A value found to be no stream must also be read without a data stream by QSettings itself (a
// text, a list of texts, bytes): that is the promise the check makes before QSettings parses the
// file.
TEST_P(StreamedValues, areFoundHoweverTheyAreEscaped)
{
    const StreamedCase& c = GetParam();
    const QByteArray file = "[General]\nkey=" + c.value + "\nother=x\n";
    EXPECT_EQ(holdsStreamedValue(file), c.streamed);

    if (!c.streamed) {
        QTemporaryDir dir;
        QFile ini(dir.filePath("plain.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(file);
        ini.close();
        const QVariant read = QSettings(ini.fileName(), QSettings::IniFormat).value("key");
        const int type = read.typeId();
        EXPECT_TRUE(type == QMetaType::QString || type == QMetaType::QStringList ||
                    type == QMetaType::QByteArray)
            << read.typeName();
    }
}

// An int 5 as QDataStream writes it, harmless to decode.
#define INT_FIVE "(\\0\\0\\0\\x2\\0\\0\\0\\x5)"

INSTANTIATE_TEST_SUITE_P(
    Values, StreamedValues,
    testing::Values(
        StreamedCase{"plainText", "現場 %N", false},
        StreamedCase{"textThatStartsWithAt", "@@Variant" INT_FIVE, false},
        StreamedCase{"textThatStartsWithTwoAts", "@@@Variant" INT_FIVE, false},
        StreamedCase{"escapedTextThatStartsWithAt", "\\x40\\x40Variant" INT_FIVE, false},
        StreamedCase{"controlCharactersAsQSettingsEscapes", "a\\x1\\x35\\0\\x36", false},
        StreamedCase{"byteArray", "@ByteArray(abc)", false},
        StreamedCase{"variant", "@Variant" INT_FIVE, true},
        StreamedCase{"dateTime", "@DateTime()", true},
        StreamedCase{"inAList", "a, @Variant" INT_FIVE, true},
        StreamedCase{"hexEscapedAt", "\\x40Variant" INT_FIVE, true},
        StreamedCase{"hexEscapedLetter", "@V\\x61riant" INT_FIVE, true},
        StreamedCase{"octalEscapedAt", "\\100Variant" INT_FIVE, true},
        StreamedCase{"quotesInside", "\"@Var\"iant" INT_FIVE, true},
        StreamedCase{"droppedEscape", "@Vari\\qant" INT_FIVE, true},
        // Found even where QSettings would read a text: the check may refuse more.
        StreamedCase{"insideAText", "see @Variant(x) here", true}),
    [](const testing::TestParamInfo<StreamedCase>& info) { return info.param.name; });

} // namespace
