// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace platform {

// The width in columns of the terminal that standard error writes to; empty when standard error
// is no terminal (a file, a pipe). A terminal that tells no width counts as 80 columns.
std::optional<int> stderrTerminalColumns();

} // namespace platform
