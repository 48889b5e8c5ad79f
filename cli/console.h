// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Standard error as people read it: whole lines for warnings and errors and, on a terminal
// only, one status line that each new status overwrites and every message first wipes.
class Console {
public:
    // `columns`: the terminal's width, or empty when standard error is no terminal.
    explicit Console(std::optional<int> columns);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    void message(const QString& line);
    // Shows `line` in place of the status, cut to the terminal's width; nothing off a terminal.
    void status(const QString& line);
    void clearStatus();

    // The room a status line has, in columns; 0 off a terminal.
    int statusColumns() const;

private:
    void write(const QString& text);

    std::optional<int> columns_;
    int statusWidth_ = 0; // columns of the status shown now
};

// The columns that `text` takes on a terminal: two for the wide characters of East Asian
// scripts, one for the others.
int displayWidth(const QString& text);

// `text` cut in its middle, with "..." in place of what was cut, to take at most `columns`.
QString elideMiddle(const QString& text, int columns);
