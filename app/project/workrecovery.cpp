// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/workrecovery.h"

#include "app/project/projectcommands.h"
#include "app/window/guarded.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/log.h"
#include "core/usermessages.h"

#include <QFile>

WorkRecovery::WorkRecovery(ProjectCommands& project, Dialogs& dialogs, const QString& folder)
    : project_(project)
    , dialogs_(dialogs)
    , slot_(folder)
{
    // Without a file there is no writer, and that null pointer is what makes changed start no
    // timer and discard remove nothing.
    if (!slot_.file().isEmpty())
        writer_ = std::make_unique<RecoveryWriter>(slot_.file());
    timer_.setSingleShot(true);
    timer_.setInterval(delayMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, &timer_,
                     [this] { runGuarded([this] { write(); }); });
}

std::optional<RecoveredWork> WorkRecovery::takeLeftWork()
{
    // Asks only after the file was read successfully, so the user is never offered work that
    // cannot be restored. On yes the file is left in place here; on any other answer it is
    // removed.
    if (!slot_.holdsLeftWork())
        return std::nullopt;
    try {
        RecoveredWork work = readRecovery(slot_.file());
        if (dialogs_.askToRecover(BOX_TITLE, QStringLiteral("前回の作業が保存されずに終了しました。"
                                                            "復元しますか？")) ==
            Dialogs::Answer::Yes)
            return work;
        QFile::remove(slot_.file());
    } catch (const std::exception&) {
        const MosaroError failure = asMosaroError(std::current_exception());
        const QString aside = setAsideRecovery(slot_.file());
        qCWarning(lcMosaro).noquote() << "recovery file" << slot_.file() << "not offered, "
                                      << (aside.isEmpty() ? QStringLiteral("removed")
                                                          : QStringLiteral("set aside as ") + aside)
                                      << ":" << failure.reason();
    }
    return std::nullopt;
}

void WorkRecovery::changed()
{
    // The first change starts the wait and those after it join the same write, so that typing
    // without a pause is still written within the delay.
    if (writer_ && !ended_ && !timer_.isActive())
        timer_.start();
}

void WorkRecovery::write()
{
    // Once nothing would be lost, such as after a save, the file is removed so that the next start
    // has nothing to offer.
    if (project_.hasWorkToLose())
        writer_->write(project_.work());
    else
        writer_->remove();
}

void WorkRecovery::discard()
{
    // Set so that a change reported later cannot start the timer again and bring the removed file
    // back.
    ended_ = true;
    timer_.stop();
    if (writer_)
        writer_->remove();
}
