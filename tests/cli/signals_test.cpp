// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

// A run long enough to be interrupted: large pictures of noise, each decoded and made smaller.
class Signals : public CliTest {
protected:
    // Draws the noise once and copies the file for the rest, so count pictures of 4.32 million
    // pixels each cost one generation. For a count of 3 the paths end in n0.bmp, n1.bmp and
    // n2.bmp.
    QStringList slowImages(int count) const
    {
        QImage noise(2400, 1800, QImage::Format_RGB32);
        QRandomGenerator random(11);
        for (int y = 0; y < noise.height(); ++y) {
            // Format_RGB32 stores a pixel in 32 bits, so a row can be filled as quint32 values,
            // without a setPixel call for each.
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        const QString first = homePath(QStringLiteral("n0.bmp"));
        EXPECT_TRUE(noise.save(first));
        QStringList paths{first};
        for (int i = 1; i < count; ++i) {
            paths.append(homePath(QStringLiteral("n%1.bmp").arg(i)));
            QFile::copy(first, paths.last());
        }
        return paths;
    }

    // Polls until `seen` holds or the run ends; true when it held while the run was going on.
    static bool waitFor(QProcess& run, const std::function<bool()>& seen)
    {
        QElapsedTimer waited;
        waited.start();
        // The wait is bounded at 60 seconds, so false can also mean that the time ran out.
        while (waited.elapsed() < 60'000 && run.state() == QProcess::Running) {
            if (seen())
                return true;
            // Half a millisecond between looks, short enough to catch a file that exists only
            // briefly.
            QThread::usleep(500);
        }
        return false;
    }

    // Needs a started run: processId() is 0 for a process that isn't running, and kill() with 0
    // signals the caller's own process group.
    static void send(const QProcess& run, int signal) { ::kill(run.processId(), signal); }

    QStringList hiddenOutFiles() const
    {
        // Without QDir::Hidden, entryList would leave out names that begin with a dot.
        return QDir(homePath(QStringLiteral("out")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name)
            .filter(QStringLiteral(".tmp"));
    }

    void expectStoppedWithoutATrace(const CliResult& result) const
    {
        EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
        EXPECT_EQ(result.out, QString());
        EXPECT_EQ(outFiles(), QStringList());
        EXPECT_EQ(tempFiles(), QStringList());
    }
};

struct SignalCase {
    const char* name;
    std::vector<int> sent; // sent one after the other once the pictures are being prepared
};

// GoogleTest finds this by its argument type and prints the case's name in place of the struct's
// bytes.
void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class SignalsDuringDecoding : public Signals, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalsDuringDecoding, endTheRunWithExitThreeAndLeaveNothing)
{
    const QStringList images = slowImages(12);
    const std::unique_ptr<QProcess> run = start(images);
    // A temporary file shows that the work has begun, so the signals arrive in the middle of it
    // and not during startup.
    ASSERT_TRUE(waitFor(*run, [&] { return !tempFiles().isEmpty(); }))
        << "no picture was being prepared";
    // No pause between the signals: the second may come while the first is being handled, or merge
    // with it if both are SIGINT and the first is still pending.
    for (const int signal : GetParam().sent)
        send(*run, signal);
    const CliResult result = finish(*run);
    expectStoppedWithoutATrace(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("interrupted; nothing was written")));
}

// The last argument names the tests after their cases, which is why those names hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Signals, SignalsDuringDecoding,
    testing::Values(SignalCase{"interrupt", {SIGINT}}, SignalCase{"terminate", {SIGTERM}},
                    SignalCase{"hangUp", {SIGHUP}}, SignalCase{"interruptTwice", {SIGINT, SIGINT}},
                    SignalCase{"terminateThenHangUp", {SIGTERM, SIGHUP}}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(Signals, twoArrivingWhileTheDocumentIsSavedLeaveNothing)
{
    const QStringList images = slowImages(16);
    // The save is short; when a run ends before its temporary file was seen, try again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::unique_ptr<QProcess> run = start(images);
        if (!waitFor(*run, [&] { return !hiddenOutFiles().isEmpty(); })) {
            // Lets the missed run end and removes its document, or the next attempt's check for an
            // empty output folder would fail.
            finish(*run);
            for (const QString& name : outFiles())
                QFile::remove(outPath(name));
            continue;
        }
        send(*run, SIGTERM);
        send(*run, SIGINT);
        expectStoppedWithoutATrace(finish(*run));
        return;
    }
    // Missing the moment in all four attempts says nothing about the signals, so the test is
    // skipped, not failed.
    GTEST_SKIP() << "the save was never caught while it went on";
}

TEST_F(Signals, setToBeIgnoredByTheCallerStayIgnored)
{
    const QStringList images = slowImages(6);
    const std::unique_ptr<QProcess> run =
        start(images, {QStringLiteral("INT"), QStringLiteral("TERM"), QStringLiteral("HUP")});
    ASSERT_TRUE(waitFor(*run, [&] { return !tempFiles().isEmpty(); }));
    // Sends each of the three signals named at the start; the run must still finish and write its
    // document.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        send(*run, signal);
    const CliResult result = finish(*run);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("写真一覧.docx")});
    EXPECT_EQ(tempFiles(), QStringList());
}

} // namespace
