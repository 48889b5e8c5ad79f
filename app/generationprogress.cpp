/*
 * Shows a generation's progress in a modal box and tells the generation through placing() whether
 * to go on.
 */
#include "generationprogress.h"

#include "core/paths.h"

#include <QCoreApplication>

WindowProgress::WindowProgress(QWidget* window)
    : dialog_(window)
{
    dialog_.setWindowTitle(QStringLiteral("モサロ"));
    dialog_.setCancelButtonText(QStringLiteral("キャンセル"));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    // Short generations finish before the box would be worth showing.
    dialog_.setMinimumDuration(500);
}

bool WindowProgress::placing(qsizetype index, qsizetype total, const QString& path)
{
    dialog_.setMaximum(int(total));
    // For index 2 of 5 the label starts with "3 / 5", while the bar stands at 2, the files already
    // done.
    dialog_.setLabelText(
        QStringLiteral("%1 / %2\n%3")
            .arg(QString::number(index + 1), QString::number(total), paths::baseName(path)));
    dialog_.setValue(int(index));
    // Gives the cancel click a chance to arrive before the answer is read.
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
}
