// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace pdf {

// Every failure of the PDF layer. The message names the file concerned and the reason, for logs
// and tests; it is not meant for end users.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pdf
