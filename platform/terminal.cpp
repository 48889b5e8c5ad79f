// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Finds the width of the terminal behind standard error in two steps: whether there is a terminal
// at all, then its columns, with this width standing in when the second step fails.
constexpr int fallbackColumns = 80;

} // namespace

std::optional<int> stderrTerminalColumns()
{
#ifdef Q_OS_WIN
    if (!_isatty(_fileno(stderr)))
        return std::nullopt;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return fallbackColumns;
    // Both edges belong to the window: 0 to 119 is 120 columns.
    return int(info.srWindow.Right - info.srWindow.Left + 1);
#else
    if (!isatty(STDERR_FILENO))
        return std::nullopt;
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return fallbackColumns;
    return int(size.ws_col);
#endif
}

} // namespace platform
