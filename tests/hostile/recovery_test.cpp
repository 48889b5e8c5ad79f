// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"
#include "hostilefixture.h"
#include "logcapture.h"

#include "project/recoveryfile.h"

#include <QDir>

#include <functional>

namespace {

using namespace std::chrono_literals;

// A recovery file as a power cut, a full disk, a newer program or a hand may leave it.
struct RecoveryFileCase {
    const char* name;
    std::function<QByteArray(const QString& photo)> contents;
};

void PrintTo(const RecoveryFileCase& c, std::ostream* out)
{
    *out << c.name;
}

// A whole recovery file of one photo with a remark, unsaved.
QByteArray whole(const QString& photo)
{
    RecoveredWork work;
    work.project.entries = {{photo, QStringLiteral("north"), 1, {}}};
    return recoveryBytes(work, QStringLiteral("/"));
}

// The whole file with `from` replaced by `to`.
std::function<QByteArray(const QString&)> edited(const char* from, const char* to)
{
    return [from, to](const QString& photo) { return whole(photo).replace(from, to); };
}

class DamagedRecovery : public AppTest, public testing::WithParamInterface<RecoveryFileCase> {};

// The window starts empty, asks nothing and shows no box; the file is set aside whole, beside
// where it was, with one log line naming it, and is not offered again.
TEST_P(DamagedRecovery, isSetAsideWithALogLineAndNoBox)
{
    const RecoveryFileCase& c = GetParam();
    Settings builtIn;
    store->save_settings(builtIn); // not the first run, which greets
    recoveryFolder = homePath(QStringLiteral("data"));
    QDir(home.path()).mkdir(QStringLiteral("data"));
    const QString file = homePath(QStringLiteral("data/recovery-1.mosaro"));
    const QByteArray bytes = c.contents(makeImage(QStringLiteral("a.png")));
    hostile::writeBytes(file, bytes);

    const hostile::Watchdog watchdog(c.name, 120s);
    const LogCapture log;
    MosaroApplication& app = start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(app.imageList.entries().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    const QStringList aside = QDir(recoveryFolder).entryList({QStringLiteral("*.unread")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(hostile::readBytes(QDir(recoveryFolder).filePath(aside.at(0))), bytes);
    ASSERT_EQ(log.warnings().size(), 1) << log.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(log.warnings().at(0).contains(file)) << log.warnings().at(0).toStdString();

    runGuarded([&] { app.commandExit(); });
    ASSERT_TRUE(root->isDestroyed());
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecovery,
    testing::Values(
        RecoveryFileCase{"empty", [](const QString&) { return QByteArray(); }},
        RecoveryFileCase{"cutShort",
                         [](const QString& photo) {
                             const QByteArray bytes = whole(photo);
                             return bytes.left(bytes.size() / 2);
                         }},
        RecoveryFileCase{
            "binaryGarbage",
            [](const QString&) { return QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11); }},
        RecoveryFileCase{"notAProject", edited("mosaro-project", "something-else")},
        RecoveryFileCase{"newerVersion", edited("\"version\": 1", "\"version\": 99")},
        // A project file copied there by hand lacks what only the window writes.
        RecoveryFileCase{"withoutUnsaved", edited("\"unsaved\": true", "\"other\": true")},
        RecoveryFileCase{"unsavedNoTruth", edited("\"unsaved\": true", "\"unsaved\": \"yes\"")},
        RecoveryFileCase{"projectFileNoText",
                         edited("\"projectFile\": \"\"", "\"projectFile\": 3")},
        RecoveryFileCase{"projectFileWithNul",
                         edited("\"projectFile\": \"\"", "\"projectFile\": \"/a\\u0000b.mosaro\"")},
        RecoveryFileCase{"entryWithoutPath", edited("\"path\"", "\"place\"")},
        RecoveryFileCase{"halfACharacter", edited("\"north\"", "\"\\ud800\"")},
        RecoveryFileCase{"fieldsNoObject", edited("\"remark\"", "\"fields\": [1], \"remark\"")},
        RecoveryFileCase{"notUtf8", edited("north", "\xff\xfe")}),
    [](const testing::TestParamInfo<RecoveryFileCase>& info) { return info.param.name; });

} // namespace
