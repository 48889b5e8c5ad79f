// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "hostilefixture.h"

#include <QComboBox>
#include <QDir>

#include <functional>
#include <map>
#include <random>

namespace {

using namespace std::chrono_literals;

// Writes a settings file as raw bytes, starts the window over it and checks what the controls
// show, then exits and loads the file back to check the same values again. A case gives the bytes
// and just the deviations: a setting it leaves out is expected to equal that of a default-made
// Settings, on screen and after the reload. The bytes have to be in place before the window
// starts, and the exit has to come before the reload, because the exit is what replaces them.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A settings file edited by hand, and what the window makes of it.
struct SettingsFileCase {
    const char* name;
    // A function rather than bytes, so that a large file such as that of tenMegabytes is built
    // when its case runs and not together with the table.
    std::function<QByteArray()> contents;
    // True expects exactly one message at the start, false expects none.
    bool greeting; // the file counts as no stored settings at all
    // Control texts that differ from the built-in ones; every other control shows its built-in
    // value.
    std::map<SettingId, const char*> shown;
    // Choice counts of drop-downs whose list differs from the built-in one.
    std::map<SettingId, int> choices;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const SettingsFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HandEditedSettings : public AppTest, public testing::WithParamInterface<SettingsFileCase> {
protected:
    // Gives the drop-down whose choices a case counts. The three settings that break out of the
    // switch give null, and the test uses the result unchecked, so a case must not name them in
    // its choices.
    QComboBox* comboBox(SettingId id) const
    {
        switch (id) {
        case SettingId::Muki:
            return frame->combobox_01;
        case SettingId::Gyousuu:
            return frame->combobox_02;
        case SettingId::Retsusuu:
            return frame->combobox_03;
        case SettingId::PageSize:
            return frame->combobox_06;
        case SettingId::DatetimeType:
            return frame->combobox_14;
        case SettingId::ImageTitle:
            return frame->combobox_15;
        case SettingId::FileTitle:
            return frame->combobox_16;
        case SettingId::AutoRotation:
        case SettingId::PageNumbers:
        case SettingId::Layout:
            break;
        }
        return nullptr;
    }
};

// The settings compared on screen and after the reload. PageNumbers and Layout are not among them,
// so naming one of these in a case's shown map checks nothing.
const SettingId ALL[] = {SettingId::Muki,      SettingId::Gyousuu,      SettingId::Retsusuu,
                         SettingId::PageSize,  SettingId::DatetimeType, SettingId::ImageTitle,
                         SettingId::FileTitle, SettingId::AutoRotation};

// The window starts over whatever the file holds, shows the built-in value of every setting it
// cannot read, and its exit replaces the file with one that loads back what the window showed.
TEST_P(HandEditedSettings, startTheWindowWithBuiltInValuesWhereUnreadable)
{
    const SettingsFileCase& c = GetParam();
    hostile::writeBytes(settingsFile(), c.contents());
    const Settings builtIn;

    {
        const hostile::Watchdog watchdog(c.name, 120s);
        MosaroApplication& app = start();
        EXPECT_EQ(takeMessages().size(), c.greeting ? 1 : 0);
        for (const SettingId id : ALL) {
            // The map holds the text as the window shows it, which need not be the text in the
            // file: savedByNotepad stores "no" for AutoRotation and expects "0".
            const auto shown = c.shown.find(id);
            EXPECT_EQ(app.text(id),
                      shown == c.shown.end() ? builtIn.value(id) : text(shown->second))
                << "setting " << int(id);
        }
        for (const auto& [id, count] : c.choices)
            EXPECT_EQ(comboBox(id)->count(), count) << "setting " << int(id);
        runGuarded([&] { app.commandExit(); });
        EXPECT_TRUE(root->isDestroyed());
    }

    Settings stored;
    ASSERT_TRUE(store->load_settings(stored));
    for (const SettingId id : ALL) {
        const auto shown = c.shown.find(id);
        EXPECT_EQ(stored.value(id),
                  shown == c.shown.end() ? builtIn.value(id) : text(shown->second))
            << "setting " << int(id);
    }
    EXPECT_TRUE(tempFiles().isEmpty());
    // Hidden names are listed too, so a backup or a half-written copy of the settings left in the
    // home folder fails here.
    EXPECT_EQ(QDir(home.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Desktop"), QStringLiteral("settings.ini"),
                           QStringLiteral("tmp")}));
}

QByteArray binaryGarbage()
{
    QByteArray bytes(65536, '\0');
    // The standard fixes the output of mt19937 for a given seed, so the bytes are the same in each
    // run and a failure can be repeated.
    std::mt19937 random(3);
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

// Equals entry 99999 of the history below. The case keeps the pointer from c_str(), so the string
// has to outlive the tests and stay unchanged.
const std::string LAST_CAPTION = std::string(84, 'c') + "99999";

// A history of 100000 typed captions: about 10 MB.
QByteArray tenMegabytes()
{
    QByteArray file = "[General]\nimage_title_count=100000\n";
    // A line with a five-digit index takes 12 + 5 + 1 + 84 + 5 + 1 = 108 bytes, which gives about
    // 10.8 MB in all.
    for (int i = 0; i < 100000; ++i)
        file += "image_title_" + QByteArray::number(i) + '=' + QByteArray(84, 'c') +
                QByteArray::number(i) + '\n';
    file += "image_title_value=" + QByteArray::fromStdString(LAST_CAPTION) + '\n';
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandEditedSettings,
    testing::Values(
        SettingsFileCase{"binaryGarbage", binaryGarbage, false, {}, {}},
        // One line that cannot be parsed costs that line, not the history.
        SettingsFileCase{"unclosedSection",
                         [] {
                             // The keys on both sides of the broken line are expected to count:
                             // Muki comes from before it, ImageTitle from the second [General]
                             // after it.
                             return QByteArray("[General]\n"
                                               "muki_count=3\n"
                                               "muki_0=(指定なし)\nmuki_1=縦向き\n"
                                               "muki_2=横向き\nmuki_value=横向き\n"
                                               "[unclosed\n"
                                               "[General]\n"
                                               "image_title_count=2\n"
                                               "image_title_0=現場 %N\n"
                                               "image_title_1=%F\n"
                                               "image_title_value=現場 %N\n");
                         },
                         false,
                         {{SettingId::Muki, "横向き"}, {SettingId::ImageTitle, "現場 %N"}},
                         {{SettingId::Muki, 3}, {SettingId::ImageTitle, 2}}},
        SettingsFileCase{"hugeCounts",
                         [] {
                             // A list ends at the entries found, not at its count: gyousuu claims
                             // 1000000000, has entries 0 and 1, and must give 2 choices. The muki
                             // count does not even fit 64 bits, and there the built-in value is
                             // expected in place of muki_value.
                             return QByteArray("[General]\n"
                                               "muki_count=99999999999999999999999999\n"
                                               "muki_value=横向き\n"
                                               "gyousuu_count=1000000000\n"
                                               "gyousuu_0=5\ngyousuu_1=6\n"
                                               "gyousuu_value=5\n"
                                               "retsusuu_count=9223372036854775807\n"
                                               "retsusuu_value=3\n");
                         },
                         false,
                         {},
                         {{SettingId::Muki, 3}, {SettingId::Gyousuu, 2}, {SettingId::Retsusuu, 0}}},
        SettingsFileCase{"negativeCounts",
                         [] {
                             // A count below zero costs the stored list but not the value: "4" and
                             // "B4" are still expected to be shown.
                             return QByteArray("[General]\n"
                                               "retsusuu_count=-3\nretsusuu_value=4\n"
                                               "page_size_count=-9223372036854775808\n"
                                               "page_size_value=B4\n");
                         },
                         false,
                         {{SettingId::Retsusuu, "4"}, {SettingId::PageSize, "B4"}},
                         {{SettingId::Retsusuu, 4}, {SettingId::PageSize, 7}}},
        SettingsFileCase{"listsWhereTextsBelong",
                         [] {
                             // QSettings reads an unquoted comma as a list separator, so "a, b"
                             // arrives as a list and not as a text. As entry 0 of the captions is
                             // such a list, the case expects no choices at all, although entry 1
                             // is a plain text.
                             return QByteArray("[General]\n"
                                               "muki_value=縦向き, 横向き\n"
                                               "image_title_count=2\n"
                                               "image_title_0=a, b\nimage_title_1=c\n"
                                               "file_title_value=@ByteArray(abc)\n"
                                               "page_size_value=@Invalid()\n"
                                               "auto_rotation_value=yes, no\n");
                         },
                         false,
                         {},
                         {{SettingId::ImageTitle, 0}}},
        SettingsFileCase{"tenMegabytes",
                         tenMegabytes,
                         false,
                         {{SettingId::ImageTitle, LAST_CAPTION.c_str()}},
                         {{SettingId::ImageTitle, 100000}}},
        SettingsFileCase{"savedByNotepad",
                         [] {
                             // The byte order mark stands directly before the section header, and
                             // the lines end in CR LF; neither may become part of a key or a
                             // value.
                             return QByteArray("\xEF\xBB\xBF[General]\r\nmuki_count=3\r\n"
                                               "muki_0=(指定なし)\r\nmuki_1=縦向き\r\n"
                                               "muki_2=横向き\r\nmuki_value=横向き\r\n"
                                               "auto_rotation_value=no\r\n");
                         },
                         false,
                         {{SettingId::Muki, "横向き"}, {SettingId::AutoRotation, "0"}},
                         {}},
        // A value that claims a list of 929 million texts as a data stream: the file is not
        // read at all rather than decoded, and costs no more than memory for its bytes.
        SettingsFileCase{"streamedValue",
                         [] {
                             // The doubled backslashes put escapes into the file for the settings
                             // parser to turn into bytes. The muki lines are well formed, yet the
                             // built-in value is expected for them too, since the one bad value
                             // costs the whole file.
                             return QByteArray("[General]\n"
                                               "muki_count=3\n"
                                               "muki_0=(指定なし)\nmuki_1=縦向き\n"
                                               "muki_2=横向き\nmuki_value=横向き\n"
                                               "file_title_count=1\n"
                                               "file_title_0=@Variant(\\0\\0\\0\\v7f\\0\\0"
                                               "\\0\\x1)\n");
                         },
                         false,
                         {},
                         {}},
        SettingsFileCase{"emptyFile", [] { return QByteArray(); }, false, {}, {}}),
    [](const testing::TestParamInfo<SettingsFileCase>& info) { return info.param.name; });

} // namespace
