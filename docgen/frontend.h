#pragma once

#include "documentassembly.h"

#include <QString>
#include <QStringList>

#include <exception>

class SettingControls;
class Settings;

// What the window and the command line do alike around one generation.

// The request for the current settings, with the time type and auto rotation as the controls
// show them now. The time-type text also becomes the setting's current value, as reading an
// image's time makes it.
GenerationRequest requestFromControls(Settings& settings, const SettingControls& controls,
                                      const QStringList& paths, const QString& programFolder,
                                      const QString& outputFolder = {});

// The one message that tells the user of a failed generation: a MosaroError's own message, else
// the image whose preparation was begun last, else a general one.
QString failureMessage(const std::exception_ptr& failure, const QString& current_filename);

// The technical reason behind that failure, for the log and the command line, never for the box:
// a MosaroError's reason, else the failure's own text; empty when nothing is known.
QString failureReason(const std::exception_ptr& failure);
