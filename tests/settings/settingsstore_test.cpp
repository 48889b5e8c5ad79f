// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtprinters.h"
#include "scopedenvironment.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Checks what the settings store writes to its INI file and what it makes of files that are
// missing, damaged or edited by hand. The fixture gives each test a temporary folder and a store
// on a path in it, along with helpers that read and write the same file directly through
// QSettings, so that saving and loading can be tested apart. This function is the usual last step:
// it compares lists and values of all settings in the table, while the page title defaults are not
// compared.
void expectSameSettings(const Settings& actual, const Settings& expected)
{
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        EXPECT_EQ(actual.choices(setting.id), expected.choices(setting.id)) << setting.key;
        EXPECT_EQ(actual.value(setting.id), expected.value(setting.id)) << setting.key;
    }
}

class SettingsStoreTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every value of the store file, each as QSettings reads it.
    QVariantMap storedValues() const
    {
        QSettings ini(path, QSettings::IniFormat);
        QVariantMap values;
        for (const QString& name : ini.allKeys())
            values.insert(name, ini.value(name));
        return values;
    }

    // Writes raw values past the store, to make files that the store itself would not write.
    // QSettings writes them out when ini goes out of scope. An empty map sets nothing and leaves
    // no file behind.
    void store(const QVariantMap& values) const
    {
        QSettings ini(path, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
    }

    // Must stay the first member: path is built from it and settingsStore from path, and members
    // are initialised in the order of their declaration. The folder is removed with the fixture.
    QTemporaryDir dir;
    // In a folder of its own that does not exist yet, as on a first run.
    QString path = dir.filePath("Brenwick/Mosaro.ini");
    SettingsStore settingsStore{path};
};

// Pins the format of the file key by key. Each list has a count, a value and numbered entries from
// 0; the settings without a list have only a value.
TEST_F(SettingsStoreTest, firstSaveOfTheBuiltInSettingsWritesExactlyTheBuiltInValues)
{
    Settings settings;
    // With no file yet, loading reports false and leaves the settings built-in. The save after it
    // also has to create the missing folder.
    ASSERT_FALSE(settingsStore.load_settings(settings));
    ASSERT_TRUE(settingsStore.save_settings(settings));

    // The ticks are stored as "yes" and "no", although the settings hold them as "1" and "0".
    const QVariantMap expected = {
        {"muki_value", "(指定なし)"},
        {"muki_count", "3"},
        {"muki_0", "(指定なし)"},
        {"muki_1", "縦向き"},
        {"muki_2", "横向き"},
        {"gyousuu_value", "2"},
        {"gyousuu_count", "4"},
        {"gyousuu_0", "1"},
        {"gyousuu_1", "2"},
        {"gyousuu_2", "3"},
        {"gyousuu_3", "4"},
        {"retsusuu_value", "2"},
        {"retsusuu_count", "4"},
        {"retsusuu_0", "1"},
        {"retsusuu_1", "2"},
        {"retsusuu_2", "3"},
        {"retsusuu_3", "4"},
        {"page_size_value", "(指定なし)"},
        {"page_size_count", "7"},
        {"page_size_0", "(指定なし)"},
        {"page_size_1", "A4"},
        {"page_size_2", "A3"},
        {"page_size_3", "A2"},
        {"page_size_4", "B5"},
        {"page_size_5", "B4"},
        {"page_size_6", "B3"},
        {"datetime_type_value", "ワード生成日時"},
        {"datetime_type_count", "4"},
        {"datetime_type_0", "撮影日時"},
        {"datetime_type_1", "画像作成日時"},
        {"datetime_type_2", "画像更新日時"},
        {"datetime_type_3", "ワード生成日時"},
        {"image_title_value", "(%N) %F"},
        {"image_title_count", "8"},
        {"image_title_0", "(指定なし)"},
        {"image_title_1", "画像 #%N"},
        {"image_title_2", "%F"},
        {"image_title_3", "(%N) %F"},
        {"image_title_4", "%Y年%m月%d日"},
        {"image_title_5", "%Y年%m月%d日 %H時%M分"},
        {"image_title_6", "%Y-%m-%d"},
        {"image_title_7", "%Y-%m-%d %H:%M"},
        {"file_title_value", "写真一覧"},
        {"file_title_count", "5"},
        {"file_title_0", "写真一覧"},
        {"file_title_1", "写真一覧(%Y年%m月%d日)"},
        {"file_title_2", "私のアルバム(%Y年%m月%d日)"},
        {"file_title_3", "実験結果-%Y-%m-%d"},
        {"file_title_4", "押収品-%Y年%m月%d日"},
        {"auto_rotation_value", "yes"},
        {"page_numbers_value", "no"},
        {"layout_value", "写真のみ"},
        {"ledger_fields_value", "番号,日時,タイトル,備考"},
    };
    // A key listed twice above would silently collapse into one in the map; the count shows that.
    // The muki keys, for example, make up 5 of the 53: value, count and three entries.
    ASSERT_EQ(expected.size(), 53);
    const QVariantMap stored = storedValues();
    // Both maps are sorted by key, so the lists can be compared directly, and a superfluous key in
    // the file fails as well as a missing one.
    EXPECT_EQ(stored.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // Counts too are stored as text, not as numbers.
        EXPECT_EQ(stored.value(it.key()).typeId(), QMetaType::QString) << it.key().toStdString();
        EXPECT_EQ(stored.value(it.key()).toString(), it.value().toString())
            << it.key().toStdString();
    }

    Settings reloaded;
    // Now that the file exists, loading reports true, and "yes" and "no" turn back into "1" and
    // "0".
    EXPECT_TRUE(settingsStore.load_settings(reloaded));
    expectSameSettings(reloaded, Settings());
}

// Saving also changes the settings passed to it: a value that its list lacks is appended to the
// choices.
TEST_F(SettingsStoreTest, typedValuesJoinTheHistoryOnceAndSurviveTheRoundTrip)
{
    // Texts that an INI file would mangle if they were not escaped.
    Settings settings;
    settings.value(SettingId::ImageTitle) = "画像「%F」, a; b";
    // The leading space is kept, so this is a different text from the built-in "3" and joins the
    // list as a new entry.
    settings.value(SettingId::Gyousuu) = " 3";
    // Begins like the notation QSettings uses for typed values, and also has quotes and a number
    // sign, yet must come back as plain text.
    settings.value(SettingId::FileTitle) = "@Variant(x) = \"y\" #z";
    settings.value(SettingId::Retsusuu) = "";
    settings.value(SettingId::Muki) = "横向き";
    settings.value(SettingId::AutoRotation) = "0";
    settings.value(SettingId::PageNumbers) = "1";
    settings.value(SettingId::Layout) = "台帳";
    settings.value(SettingId::LedgerFields) = "番号,工種;種別 =\"x\",備考";
    ASSERT_TRUE(settingsStore.save_settings(settings));
    // The second save finds the typed values already in the lists and must not add them again.
    ASSERT_TRUE(settingsStore.save_settings(settings));

    // The 8 built-in titles plus the typed one; a second copy from the second save would make it
    // 10.
    EXPECT_EQ(settings.choices(SettingId::ImageTitle).size(), 9);
    EXPECT_EQ(settings.choices(SettingId::Gyousuu).last(), " 3");
    // The chosen text is one of the three built-in choices, so the list does not grow.
    EXPECT_EQ(settings.choices(SettingId::Muki).size(), 3);
    const QVariantMap stored = storedValues();
    EXPECT_EQ(stored.value("image_title_count").toString(), "9");
    // Entries count from 0, so the ninth has the index 8.
    EXPECT_EQ(stored.value("image_title_8").toString(), "画像「%F」, a; b");
    EXPECT_EQ(stored.value("image_title_value").toString(), "画像「%F」, a; b");
    EXPECT_EQ(stored.value("auto_rotation_value").toString(), "no");
    EXPECT_EQ(stored.value("page_numbers_value").toString(), "yes");
    EXPECT_EQ(stored.value("layout_value").toString(), "台帳");

    Settings reloaded;
    EXPECT_TRUE(settingsStore.load_settings(reloaded));
    // Compared with the saved settings instead of built-in ones, so the grown lists have to
    // survive too.
    expectSameSettings(reloaded, settings);
}

// A hand-edited list of the ledger's fields is read only when it is one: otherwise the fields
// stay as they were.
TEST_F(SettingsStoreTest, storedLedgerFieldsAreReadTidiedOrNotAtAll)
{
    // Spaces around the names are removed. An empty name, a repeated name or one of 21 characters
    // makes the whole text unusable, and the built-in fields stay; nothing is kept of the valid
    // names beside it.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {" 番号 , 工種,備考", "番号,工種,備考"},
        {"工種", "工種"},
        {"", "番号,日時,タイトル,備考"},
        {"番号,,備考", "番号,日時,タイトル,備考"},
        {"番号,番号", "番号,日時,タイトル,備考"},
        {"番号,あいうえおかきくけこさしすせそたちつてとな", "番号,日時,タイトル,備考"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each round overwrites the same key in the same file, so the cases do not add up.
        store({{"ledger_fields_value", QString::fromUtf8(c.stored)}});
        Settings settings;
        // Loading succeeds even if the one stored text is refused, because the file itself could
        // be opened.
        ASSERT_TRUE(settingsStore.load_settings(settings));
        EXPECT_EQ(settings.value(SettingId::LedgerFields), QString::fromUtf8(c.read));
    }
}

// A save does not delete entries beyond the new count. They remain in the file, and the count
// alone decides how many are read.
TEST_F(SettingsStoreTest, resetStoresTheBuiltInListsAndLeavesLongerHistoryUnread)
{
    Settings settings;
    // Makes the first save write nine titles, so that the second one, with eight, leaves the entry
    // with index 8 over.
    settings.value(SettingId::ImageTitle) = "typed";
    ASSERT_TRUE(settingsStore.save_settings(settings));
    settings.reset_settings();
    ASSERT_TRUE(settingsStore.save_settings(settings));

    const QVariantMap stored = storedValues();
    EXPECT_EQ(stored.value("image_title_count").toString(), "8");
    // Still in the file, but a count of 8 ends the reading at index 7, so the reloaded list is the
    // built-in one.
    EXPECT_EQ(stored.value("image_title_8").toString(), "typed");
    Settings reloaded;
    EXPECT_TRUE(settingsStore.load_settings(reloaded));
    expectSameSettings(reloaded, Settings());
}

// Raw contents of a store file together with the change they should make to built-in settings. A
// case whose function does nothing expects that no stored value is taken over.
struct DamageCase {
    const char* what;
    QVariantMap stored;
    std::function<void(Settings&)> expectedChange; // applied to the built-in settings
};

// Takes the parameter from WithParamInterface, because TestWithParam is itself derived from
// testing::Test and would bring in that base a second time.
class DamagedStore : public SettingsStoreTest, public testing::WithParamInterface<DamageCase> {};

// The expected settings start out built-in like the loaded ones, so whatever a case does not
// mention must have stayed unchanged.
TEST_P(DamagedStore, readsWhatItCanAndNeverChangesAValueOnAFailedRead)
{
    store(GetParam().stored);
    if (!QFile::exists(path)) { // no values at all: an empty file
        // store() has written nothing in this case, so the folder has to be made before the empty
        // file can be created in it.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("Brenwick")));
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    }
    Settings settings;
    // True for every case, however much of the contents is unusable.
    EXPECT_TRUE(settingsStore.load_settings(settings));

    Settings expected;
    GetParam().expectedChange(expected);
    expectSameSettings(settings, expected);
}

// A list is read up to its first unusable entry: with a count of 3 and no entry 1, only "A" is
// kept, and the stored current value is then left unread. Without a readable count neither list
// nor value is taken. A negative count leaves the list alone but still lets the value through. For
// the rotation any plain text other than exactly "yes" means off, while a list of texts is no
// plain text and changes nothing. A layout that is not among the choices is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    testing::Values(
        DamageCase{"no values", {}, [](Settings&) {}},
        DamageCase{
            "a missing entry",
            {{"muki_count", "3"}, {"muki_0", "A"}, {"muki_2", "C"}, {"muki_value", "横向き"}},
            [](Settings& s) { s.choices(SettingId::Muki) = {"A"}; }},
        DamageCase{"a negative count",
                   {{"gyousuu_count", "-1"}, {"gyousuu_0", "9"}, {"gyousuu_value", "7"}},
                   [](Settings& s) { s.value(SettingId::Gyousuu) = "7"; }},
        DamageCase{"a count of zero",
                   {{"image_title_count", "0"}, {"image_title_0", "x"}, {"image_title_value", "y"}},
                   [](Settings& s) {
                       // Zero is a valid count: it empties the list, and the entry stored beside
                       // it is not read. The value is accepted although no list holds it.
                       s.choices(SettingId::ImageTitle).clear();
                       s.value(SettingId::ImageTitle) = "y";
                   }},
        DamageCase{"a count in full-width digits with spaces",
                   {{"retsusuu_count", "\u3000２ "},
                    {"retsusuu_0", "5"},
                    {"retsusuu_1", "6"},
                    {"retsusuu_value", "6"}},
                   [](Settings& s) {
                       // The count is read as leniently as a typed number: a full-width 2 between
                       // spaces still means two entries.
                       s.choices(SettingId::Retsusuu) = {"5", "6"};
                       s.value(SettingId::Retsusuu) = "6";
                   }},
        DamageCase{"a count that is no number",
                   {{"page_size_count", "two"}, {"page_size_0", "A5"}, {"page_size_value", "A5"}},
                   [](Settings&) {}},
        DamageCase{"no count", {{"file_title_value", "x"}}, [](Settings&) {}},
        DamageCase{"no current value",
                   {{"file_title_count", "1"}, {"file_title_0", "x"}},
                   [](Settings& s) { s.choices(SettingId::FileTitle) = {"x"}; }},
        DamageCase{"an entry that is no plain text",
                   {{"muki_count", "2"},
                    {"muki_0", "A"},
                    {"muki_1", QStringList{"a", "b"}},
                    {"muki_value", "A"}},
                   [](Settings& s) { s.choices(SettingId::Muki) = {"A"}; }},
        DamageCase{"auto rotation no",
                   {{"auto_rotation_value", "no"}},
                   [](Settings& s) { s.value(SettingId::AutoRotation) = "0"; }},
        DamageCase{"auto rotation Yes",
                   {{"auto_rotation_value", "Yes"}},
                   [](Settings& s) { s.value(SettingId::AutoRotation) = "0"; }},
        DamageCase{"auto rotation with a space",
                   {{"auto_rotation_value", "yes "}},
                   [](Settings& s) { s.value(SettingId::AutoRotation) = "0"; }},
        DamageCase{"auto rotation empty",
                   {{"auto_rotation_value", ""}},
                   [](Settings& s) { s.value(SettingId::AutoRotation) = "0"; }},
        DamageCase{"auto rotation as a list",
                   {{"auto_rotation_value", QStringList{"yes", "no"}}},
                   [](Settings&) {}},
        DamageCase{"page numbers yes",
                   {{"page_numbers_value", "yes"}},
                   [](Settings& s) { s.value(SettingId::PageNumbers) = "1"; }},
        DamageCase{"page numbers Yes", {{"page_numbers_value", "Yes"}}, [](Settings&) {}},
        DamageCase{"the ledger layout",
                   {{"layout_value", "台帳"}},
                   [](Settings& s) { s.value(SettingId::Layout) = "台帳"; }},
        DamageCase{
            "a layout the window does not offer", {{"layout_value", "ledger"}}, [](Settings&) {}},
        DamageCase{"page numbers as a list",
                   {{"page_numbers_value", QStringList{"yes", "yes"}}},
                   [](Settings&) {}}));

// A load that returns false must not have touched the settings, so the caller can go on with what
// it had.
TEST_F(SettingsStoreTest, aStoreThatDoesNotExistLoadsNothing)
{
    Settings settings;
    // Moves the settings away from the built-in ones; otherwise a load that reset them would go
    // unnoticed.
    settings.value(SettingId::Muki) = "typed";
    settings.choices(SettingId::Muki).clear();
    const Settings before = settings;

    EXPECT_FALSE(settingsStore.load_settings(settings));
    expectSameSettings(settings, before);
    // Something exists at this path, but as a folder it cannot be opened as a file, and that
    // counts as no store too.
    EXPECT_FALSE(SettingsStore(dir.path()).load_settings(settings)); // a folder, not a file
}

// A file that opens is no first run, however little of it can be read.
TEST_F(SettingsStoreTest, aHandEditedFileOfGarbageLoadsNothingAndIsReplacedByTheNextSave)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Brenwick")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An array and not a pointer, so that sizeof covers the zero byte in the middle, where a
    // string function would stop. It mixes a broken section header, a line without a key, bytes
    // that are not UTF-8 and unfinished type notations.
    const char garbage[] = "[General\nmuki_count=\n=x\n\xff\xfe\x00\x01garbage\n"
                           "muki_value=@Variant(\x01)\n[x]y\n@ByteArray(\n";
    // One less than the array, to leave out the zero that ends the literal.
    file.write(garbage, sizeof garbage - 1);
    // Closing writes out the buffered bytes before the store opens the file.
    file.close();

    Settings settings;
    EXPECT_TRUE(settingsStore.load_settings(settings));
    // None of the garbage may reach a setting, not even the line that carries the known key
    // muki_value.
    expectSameSettings(settings, Settings());

    settings.value(SettingId::Muki) = "横向き";
    // The damaged file must not block the save, and none of its remains may disturb the load that
    // follows.
    EXPECT_TRUE(settingsStore.save_settings(settings));
    Settings reloaded;
    EXPECT_TRUE(settingsStore.load_settings(reloaded));
    expectSameSettings(reloaded, settings);
}

// A failed save is reported by the return value alone, so the caller needs no try block but has to
// look at the result.
TEST_F(SettingsStoreTest, aSaveThatCannotWriteReturnsFalseWithoutThrowing)
{
    // A plain file standing where the store would need a folder. Unlike missing permissions, this
    // stops every user, root included.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The first path would need a folder in place of a file, and the second is itself a folder.
    for (const QString& unwritable : {blocker.fileName() + "/Mosaro.ini", dir.path()}) {
        SCOPED_TRACE(unwritable.toStdString());
        Settings settings;
        // Starts as true, so that the false checked below can only come from the save.
        bool saved = true;
        EXPECT_NO_THROW(saved = SettingsStore(unwritable).save_settings(settings));
        EXPECT_FALSE(saved);
    }
}

#ifdef Q_OS_UNIX
// Readers of the old file must keep whole contents: a save puts a new file in its place and does
// not write into the existing one.
TEST_F(SettingsStoreTest, aSaveReplacesTheFileWholeInsteadOfWritingIntoIt)
{
    Settings settings;
    ASSERT_TRUE(settingsStore.save_settings(settings));
    // A second name for the first file's contents: it changes only if the save writes in place.
    const QString earlier = dir.filePath("earlier.ini");
    // A hard link, so both names refer to the same file. Replacing path gives that name a new
    // file, and the earlier name keeps the old one.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(earlier).constData()),
              0);

    settings.value(SettingId::Muki) = "横向き";
    ASSERT_TRUE(settingsStore.save_settings(settings));

    // The earlier name still shows the value of the first save; after a save in place it would
    // show the new one.
    EXPECT_EQ(QSettings(earlier, QSettings::IniFormat).value("muki_value").toString(), NOSPEC);
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("muki_value").toString(), "横向き");
    // Hidden files are listed too, so a temporary file left behind by the save would be found.
    EXPECT_EQ(QDir(dir.filePath("Brenwick")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Mosaro.ini"});
}

// A store constructed without a path finds its own place below the folder that XDG_CONFIG_HOME
// names.
TEST(SettingsStoreLocation, isTheUsersConfigurationFolderForBrenwickMosaro)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Has to be set before the store is constructed and stay alive until its location is read.
    // Otherwise the test would depend on the real configuration folder of whoever runs it.
    const ScopedEnvironment configFolder("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    EXPECT_EQ(SettingsStore().location(), config.filePath("Brenwick/Mosaro.ini"));
}
#endif

} // namespace
