// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/mosaroerror.h"

#include <QString>
#include <QStringList>
#include <array>

class Dialogs;

// The marker "not specified"; always compared exactly.
inline const QString NOSPEC = QStringLiteral("(指定なし)");

// The settings that the user controls, in the order in which they are applied and stored.
enum class SettingId {
    Muki,
    Gyousuu,
    Retsusuu,
    PageSize,
    DatetimeType,
    ImageTitle,
    FileTitle,
    AutoRotation,
    PageNumbers,
    Layout
};

// The texts of the layout control: the grid of pictures, or the ledger of a picture beside its
// fields to a row.
inline const QString LAYOUT_GRID = QStringLiteral("写真のみ");
inline const QString LAYOUT_LEDGER = QStringLiteral("台帳");

// Reads and writes the text that a setting's control shows; for the check boxes (auto rotation,
// page numbers) "1" when ticked and "0" when not. The window implements it over its widgets, tests
// over a map.
class SettingControls {
public:
    virtual ~SettingControls() = default;
    virtual QString text(SettingId id) const = 0;
    virtual void setText(SettingId id, const QString& text) = 0;
};

// The values that shape a document. Every value is a text. Each list setting has a choice list
// (`*_list`), which is also the history of the values used, and a current value (`*_default`),
// which despite its name is the value in force.
class Settings {
public:
    struct ListSetting {
        SettingId id;
        const char* name; // the name the store keeps it under
        QStringList* list;
        QString* value;
    };

    QStringList muki_list;
    QString muki_default;
    QStringList gyousuu_list;
    QString gyousuu_default;
    QStringList retsusuu_list;
    QString retsusuu_default;
    QStringList page_size_list;
    QString page_size_default;
    QStringList datetime_type_list;
    QString datetime_type_default;
    QStringList image_title_list;
    QString image_title_default;
    QStringList file_title_list;
    QString file_title_default;
    QString auto_rotation_default;
    QString page_numbers_default;
    QString layout_default; // LAYOUT_GRID or LAYOUT_LEDGER

    // Fixed values without a control; never stored.
    QString page_title_default;
    QString page_title_align_default;

    Settings() { reset_settings(); }

    // Puts the built-in choice lists and values in place, dropping every history entry.
    void reset_settings();

    // The seven list settings in their fixed order.
    std::array<ListSetting, 7> listSettings();

    // The current value of a setting.
    QString& value(SettingId id);
    const QString& value(SettingId id) const;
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
