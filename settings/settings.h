// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"
#include "settings/settingstable.h"

#include <QString>
#include <QStringList>
#include <array>

class Dialogs;

// NOSPEC_TEXT as a text, ready before any other static text is made of it.
inline const QString NOSPEC = QStringLiteral("(指定なし)");

// The texts of the layout control: the grid of pictures, or the ledger of a picture beside its
// fields to a row.
inline const QString LAYOUT_GRID = QStringLiteral("写真のみ");
inline const QString LAYOUT_LEDGER = QStringLiteral("台帳");

// Reads and writes the text that a setting's control shows; for the check boxes "1" when ticked
// and "0" when not. The window implements it over its widgets, tests over a map.
class SettingControls {
public:
    virtual ~SettingControls() = default;
    virtual QString text(SettingId id) const = 0;
    virtual void setText(SettingId id, const QString& text) = 0;
};

// The values that shape a document, one text for each setting of SETTINGS_TABLE. A list setting
// also has a choice list, which is the history of the values used; a setting of fixed choices
// has those.
class Settings {
public:
    Settings() { reset_settings(); }

    // Puts the built-in choice lists and values in place, dropping every history entry.
    void reset_settings();

    // The value in force.
    QString& value(SettingId id) { return values_[std::size_t(id)]; }
    const QString& value(SettingId id) const { return values_[std::size_t(id)]; }
    // The choices that the setting's box offers; none for a check box.
    QStringList& choices(SettingId id) { return choices_[std::size_t(id)]; }
    const QStringList& choices(SettingId id) const { return choices_[std::size_t(id)]; }

    // Fixed values without a control; never stored.
    QString page_title_default;
    QString page_title_align_default;

    bool operator==(const Settings&) const = default;

private:
    std::array<QString, SETTING_COUNT> values_;
    std::array<QStringList, SETTING_COUNT> choices_;
};

// Copies the control texts into the current values, checks rows and columns (showing the field
// check's box and throwing on a rejected field), then shows the tidied texts in the controls.
void apply(Settings& settings, SettingControls& controls, Dialogs& dialogs);

// Passes a whole number, NOSPEC and `another_value`, trimmed; otherwise shows the error box
// "「field」の欄が間違っています。" titled "ERROR" and throws FieldRejected.
void try_int(const QString& value, const QString& field, Dialogs& dialogs,
             const QString& another_value = QString(QChar(0x7F)));

// The trimmed text, or NOSPEC when nothing remains.
QString NOSPEC_if_empty(const QString& text);

// Thrown by `try_int` after its box has been closed. The user has read all there is to say, so
// it carries no message of its own, only the field for the log.
class FieldRejected : public MosaroError {
public:
    explicit FieldRejected(const QString& field)
        : MosaroError({}, QStringLiteral("field rejected: %1").arg(field))
    {
    }
};
