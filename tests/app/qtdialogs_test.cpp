// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The real boxes and the real save dialog, as a person sees them on any desktop language.
namespace {

// Shows what `open` opens, hands the box or dialog on the screen to `look`, then closes it.
void whileShown(const std::function<void()>& open, const std::function<void(QWidget&)>& look)
{
    // Stays true after the first look, so a tick that comes between close() and the return of
    // `open` doesn't run the checks twice.
    bool looked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        // An early tick may find no modal widget, or one not yet on the screen; it does nothing
        // and the next one, 10 ms later, tries again.
        if (!shown || !shown->isVisible() || looked)
            return;
        looked = true;
        // An ASSERT that fails inside `look` returns from `look` alone, so the close below still
        // runs and `open` can come back.
        look(*shown);
        shown->close();
    });
    // Has to start before `open`, which blocks in the dialog's own event loop; the ticks are
    // delivered from inside that loop.
    watcher.start(10);
    open();
    EXPECT_TRUE(looked);
}

QStringList buttonTexts(const QWidget& shown)
{
    QStringList texts;
    for (const QAbstractButton* button : shown.findChildren<QAbstractButton*>()) {
        // Leaves out hidden buttons and those that show only an icon.
        if (button->isVisible() && !button->text().isEmpty())
            texts.append(button->text());
    }
    // The order of buttons on the screen differs between platforms. Sorting goes by character
    // code, so い (U+3044) comes before は (U+306F) and キ (U+30AD).
    texts.sort();
    return texts;
}

TEST(QtDialogs, boxesShowTheirMessageAsPlainTextWithJapaneseAnswers)
{
    QWidget parent;
    QtDialogs dialogs;
    dialogs.setParentWindow(&parent);
    const QString message = QStringLiteral("ファイル「<i>x</i>.txt」の保存に失敗しました。");
    const struct {
        const char* name;
        std::function<void()> open;
        // In the sorted order that buttonTexts() returns, not the order on the screen.
        QStringList buttons;
    } boxes[] = {
        {"question",
         [&] { dialogs.question(QStringLiteral("モサロ"), message); },
         {QStringLiteral("いいえ"), QStringLiteral("はい"), QStringLiteral("キャンセル")}},
        {"information",
         [&] { dialogs.information(QStringLiteral("モサロ"), message); },
         {QStringLiteral("OK")}},
        {"error", [&] { dialogs.error(QStringLiteral("ERROR"), message); }, {QStringLiteral("OK")}},
    };
    for (const auto& box : boxes) {
        whileShown(box.open, [&](QWidget& shown) {
            auto* messageBox = qobject_cast<QMessageBox*>(&shown);
            ASSERT_NE(messageBox, nullptr) << box.name;
            // The object name QMessageBox itself gives to the label holding its text.
            auto* label = shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr) << box.name;
            EXPECT_EQ(label->text(), message) << box.name;
            // text() returns the same string under either format, so the comparison above can't
            // tell whether <i> is shown as typed or turned into italics; the format can.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << box.name;
            EXPECT_EQ(buttonTexts(shown), box.buttons) << box.name;
        });
    }
}

TEST(QtDialogs, theSaveDialogSpeaksJapaneseWhateverTheDesktopLanguage)
{
    // A default-constructed QLocale copies the current default, kept here for the last line to put
    // back.
    const QLocale desktop;
    // With English as the default, Japanese texts in the dialog can't be owed to the locale of the
    // machine running the test.
    QLocale::setDefault(QLocale(QLocale::English));
    installJapaneseQtTexts(*QCoreApplication::instance());
    QWidget parent;
    QtDialogs dialogs;
    dialogs.setParentWindow(&parent);
    whileShown(
        [&] {
            dialogs.saveFileName(QStringLiteral("テキストファイルの保存先"), QStringLiteral("."),
                                 {{QStringLiteral("テキストファイル"), QStringLiteral("*.txt")}},
                                 QStringLiteral(".txt"));
        },
        [&](QWidget& shown) {
            ASSERT_NE(qobject_cast<QFileDialog*>(&shown), nullptr);
            // Looks for a part of the text, so a button with a shortcut mark, such as "&Save", is
            // caught too.
            for (const QString& text : buttonTexts(shown))
                EXPECT_FALSE(text.contains(QLatin1String("Save")) ||
                             text.contains(QLatin1String("Cancel")))
                    << text.toStdString();
            QStringList labels;
            for (const QLabel* label : shown.findChildren<QLabel*>())
                labels.append(label->text());
            EXPECT_FALSE(labels.join(u'|').contains(QLatin1String("File name")))
                << labels.join(u'|').toStdString();
            EXPECT_TRUE(buttonTexts(shown).contains(QStringLiteral("キャンセル")))
                << buttonTexts(shown).join(u'|').toStdString();
        });
    QLocale::setDefault(desktop);
}

TEST(QtDialogs, theOpenDialogOffersExistingFilesOfTheTypesGiven)
{
    QWidget parent;
    QtDialogs dialogs;
    dialogs.setParentWindow(&parent);
    whileShown(
        [&] {
            // Evaluated once the dialog has been closed with nothing chosen, which has to give an
            // empty name.
            EXPECT_TRUE(
                dialogs
                    .openFileName(QStringLiteral("備考の読み込み"), QStringLiteral("."),
                                  {{QStringLiteral("CSVファイル"), QStringLiteral("*.csv")},
                                   {QStringLiteral("すべてのファイル"), QStringLiteral("*.*")}})
                    .isEmpty());
        },
        [&](QWidget& shown) {
            auto* dialog = qobject_cast<QFileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("備考の読み込み"));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            // Each label and pattern pair becomes one Qt filter, the pattern in parentheses after
            // the label, in the order given.
            EXPECT_EQ(dialog->nameFilters(),
                      QStringList({QStringLiteral("CSVファイル (*.csv)"),
                                   QStringLiteral("すべてのファイル (*.*)")}));
        });
}

} // namespace
