// SPDX-License-Identifier: GPL-3.0-or-later
#include "libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <iostream>
#include <utility>

namespace {

// The first launch and two more.
constexpr int LAUNCHES = 3;
// A bound on a hung launch, not a timing: a conversion takes seconds.
constexpr int LAUNCH_LIMIT_MS = 300'000;

} // namespace

std::optional<LibreOffice> LibreOffice::find()
{
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return LibreOffice(std::move(program));
    }
    return std::nullopt;
}

LibreOffice::LibreOffice(QString program)
    : program_(std::move(program))
{
}

// Every path that launch() deletes beforehand and looks for afterwards comes from this list, so it
// is complete before the first launch. The failure text stays empty unless the loop ends without a
// success, even when an earlier launch failed.
LibreOffice::Conversion LibreOffice::convertToPdf(const QStringList& documents,
                                                  const QString& folder) const
{
    Conversion conversion;
    // Only the last suffix is replaced: "plan.v2.docx" gives "plan.v2.pdf". Documents in one call
    // need different base names, or they share one PDF path.
    for (const QString& document : documents)
        conversion.pdfs.append(
            QDir(folder).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf")));
    QDir().mkpath(folder);
    QStringList reports;
    for (int attempt = 1; attempt <= LAUNCHES; ++attempt) {
        const Launch launched = launch(documents, folder, conversion.pdfs);
        if (launched.end == Launch::End::Converted)
            return conversion;
        reports.append(QStringLiteral("LibreOffice, launch %1 of %2, %3")
                           .arg(attempt)
                           .arg(LAUNCHES)
                           .arg(launched.report));
        std::cerr << reports.last().toStdString() << std::endl;
        // Another try after a hang could cost five more minutes, so only launches that died go
        // round again.
        if (launched.end == Launch::End::Stuck)
            break;
    }
    conversion.failure = reports.join(u'\n');
    return conversion;
}

LibreOffice::Launch LibreOffice::launch(const QStringList& documents, const QString& folder,
                                        const QStringList& pdfs) const
{
    // What an earlier launch left of them must not pass for this launch's work.
    for (const QString& pdf : pdfs)
        QFile::remove(pdf);

    // Declared before the process, so it is destroyed after it: the folders outlast the QProcess
    // that works in them.
    const QTemporaryDir own;
    // Counts as Died, so convertToPdf() tries again, with a new folder.
    if (!own.isValid() || !QDir(own.path()).mkdir(QStringLiteral("work")) ||
        !QDir(own.path()).mkdir(QStringLiteral("tmp")))
        return {Launch::End::Died, QStringLiteral("not started: no folders of its own")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes the child's copy of the environment only; the test's own TMPDIR stays as it is.
    environment.insert(QStringLiteral("TMPDIR"), own.filePath(QStringLiteral("tmp")));

    QProcess office;
    office.setProcessEnvironment(environment);
    office.setWorkingDirectory(own.filePath(QStringLiteral("work")));
    // With both channels merged, readAll() below returns errors and normal output together for the
    // report.
    office.setProcessChannelMode(QProcess::MergedChannels);
    // LibreOffice takes the profile's place as a file URL, not as a plain path.
    const QString profile = QUrl::fromLocalFile(own.filePath(QStringLiteral("profile"))).toString();
    office.start(program_, QStringList{QStringLiteral("-env:UserInstallation=") + profile,
                                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                       QStringLiteral("pdf"), QStringLiteral("--outdir"), folder} +
                               documents);
    if (!office.waitForStarted())
        return {Launch::End::Stuck, QStringLiteral("did not start: ") + office.errorString()};
    if (!office.waitForFinished(LAUNCH_LIMIT_MS)) {
        // The second wait lets the killed process end before its output is read and its folders
        // are removed.
        office.kill();
        office.waitForFinished();
        return {Launch::End::Stuck, QStringLiteral("did not finish; its output:\n") +
                                        QString::fromLocal8Bit(office.readAll())};
    }

    QStringList wrong;
    // The exit code means something only after a normal exit, so a crash is checked first.
    if (office.exitStatus() == QProcess::CrashExit)
        wrong.append(QStringLiteral("crashed"));
    else if (office.exitCode() != 0)
        wrong.append(QStringLiteral("exited with %1").arg(office.exitCode()));
    for (const QString& pdf : pdfs) {
        // The size is 0 for a missing file as well as for an empty one, so both count as not
        // written, even after exit code 0.
        if (QFileInfo(pdf).size() == 0)
            wrong.append(QStringLiteral("wrote no ") + pdf);
    }
    if (wrong.isEmpty())
        return {Launch::End::Converted, {}};
    return {Launch::End::Died, wrong.join(QStringLiteral(", ")) +
                                   QStringLiteral("; its output:\n") +
                                   QString::fromLocal8Bit(office.readAll())};
}

int LibreOffice::pageCount(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The lookahead leaves out the page tree's nodes: one "/Type/Pages" and three "/Type/Page"
    // count as 3.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?!s))"));
    // Latin-1 turns each byte into one character, so binary streams between the objects cannot
    // upset the decoding.
    return int(QString::fromLatin1(file.readAll()).count(page));
}
