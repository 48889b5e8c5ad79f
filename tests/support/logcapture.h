// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// While it lives, the program's log category lets its warnings through, and they are kept here
// instead of printed: a test reads what a failure that shows only a fixed box logged.
class LogCapture {
public:
    LogCapture()
    {
        current_ = this;
        previous_ = qInstallMessageHandler(&LogCapture::record);
        QLoggingCategory::setFilterRules(QStringLiteral("mosaro.warning=true"));
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList warnings() const
    {
        const QMutexLocker lock(&mutex_);
        return warnings_;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtWarningMsg || qstrcmp(context.category, "mosaro") != 0) {
            if (current_->previous_)
                current_->previous_(type, context, message);
            return;
        }
        const QMutexLocker lock(&current_->mutex_);
        current_->warnings_.append(message);
    }

    static inline LogCapture* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList warnings_;
};
