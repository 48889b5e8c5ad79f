// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Text rules shared by the settings, the list files and the document generation.
namespace text {

// Exactly the 29 characters that count as whitespace here: U+0009..U+000D, U+001C..U+001F,
// U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// U+200B and U+FEFF are not among them.
bool isWhitespace(char32_t c);

// Removes whitespace at both ends and nothing inside.
QString trim(const QString& s);

// Removes whitespace at the end only.
QString trimEnd(const QString& s);

// A whole number: an optional "+" or "-" directly followed by decimal digits of any script
// (Unicode category Nd), where a single "_" may stand between two digits; whitespace around it
// is allowed. Empty for any other text, and for a number that does not fit 64 bits.
std::optional<std::int64_t> parseWholeNumber(const QString& s);

} // namespace text
