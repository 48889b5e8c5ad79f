// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/settingsadapter.h"

#include "app/form/fieldlistbutton.h"
#include "app/form/mosaroform.h"

#include "core/ledgerfields.h"
#include "settings/generationsettings.h"
#include "settings/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>

// Joins the stored settings, held in settings_, with the form's controls. Each access goes by
// SettingId: the descriptor's kind tells which widget type the form's control is, and the value
// passes through as text in both directions. Values reach the controls through showSettings(), and
// control texts come back through apply(), which hands this object to a free function as its
// SettingControls. Loading and saving touch settings_ alone, so the controls must be shown or
// applied separately.
SettingsAdapter::SettingsAdapter(Settings& settings, MosaroForm& form, Dialogs& dialogs,
                                 SettingsStore& store)
    : settings_(settings)
    , form_(form)
    , dialogs_(dialogs)
    , store_(store)
{
}

QString SettingsAdapter::text(SettingId id) const
{
    QWidget* control = form_.settingControl(id);
    // The casts are unchecked: they hold as long as the form gives each setting a control of the
    // type that its kind stands for. List and Choice both end at the combo box below.
    if (descriptor(id).kind == SettingKind::Names)
        return joinFieldNames(static_cast<FieldListButton*>(control)->fields());
    if (descriptor(id).kind == SettingKind::Check)
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1")
                                                             : QStringLiteral("0");
    return static_cast<QComboBox*>(control)->currentText();
}

void SettingsAdapter::setText(SettingId id, const QString& text)
{
    QWidget* control = form_.settingControl(id);
    // Text that does not parse as field names falls back to the default ledger fields. For a check
    // box "1" ticks it, and any other text, such as "0" or an empty one, clears it.
    if (descriptor(id).kind == SettingKind::Names)
        static_cast<FieldListButton*>(control)->setFields(
            parseFieldNames(text).value_or(defaultLedgerFields()));
    else if (descriptor(id).kind == SettingKind::Check)
        static_cast<QCheckBox*>(control)->setChecked(text == QLatin1String("1"));
    else
        static_cast<QComboBox*>(control)->setEditText(text);
}

void SettingsAdapter::showSettings()
{
    // A combo box or check box that takes a different value here emits its change signal, so a
    // receiver joined by connectChanges() is called during this loop as well.
    for (const SettingDescriptor& setting : SETTINGS_TABLE)
        setText(setting.id, settings_.value(setting.id));
}

void SettingsAdapter::connectChanges(QObject* receiver, const std::function<void()>& changed)
{
    for (const SettingDescriptor& setting : SETTINGS_TABLE) {
        QWidget* control = form_.settingControl(setting.id);
        // The receiver is the context object of each connection, so the connections end when it is
        // destroyed. A new kind needs a case here, or its changes go unnoticed.
        switch (setting.kind) {
        case SettingKind::List:
            QObject::connect(static_cast<QComboBox*>(control), &QComboBox::editTextChanged,
                             receiver, changed);
            break;
        case SettingKind::Choice:
            QObject::connect(static_cast<QComboBox*>(control), &QComboBox::currentTextChanged,
                             receiver, changed);
            break;
        case SettingKind::Check:
            QObject::connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, receiver,
                             changed);
            break;
        case SettingKind::Names:
            QObject::connect(static_cast<FieldListButton*>(control),
                             &FieldListButton::fieldsChanged, receiver, changed);
            break;
        }
    }
}

void SettingsAdapter::apply()
{
    ::apply(settings_, *this, dialogs_);
}

GenerationOptions SettingsAdapter::generationOptions()
{
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments.
    return ::generationOptions(settings_, *this);
}

bool SettingsAdapter::load_settings()
{
    // Fills the values in force; the controls keep their old texts until showSettings().
    return store_.load_settings(settings_);
}

bool SettingsAdapter::save_settings()
{
    // Stores the values in force, so texts edited since the last apply() are not included.
    return store_.save_settings(settings_);
}

void SettingsAdapter::reset()
{
    // Comes first, because both the save and the controls take their values from settings_. The
    // controls are shown whatever the save returns.
    settings_.reset_settings();
    save_settings();
    showSettings();
}
