#pragma once

#include <QString>

#include <exception>

// The message that the window's error box shows for a generation that failed with `failure`:
// a MosaroError's own message; else the image whose preparation was begun last, when there is
// one; else that some processing failed.
QString failureMessage(const std::exception_ptr& failure, const QString& current_filename);
