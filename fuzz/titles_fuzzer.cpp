// SPDX-License-Identifier: GPL-3.0-or-later
// Title and file-name patterns as the user types them, expanded for an image of any name, position
// and time, through our own time formatter.
#include "fuzzsupport.h"

#include "page/timeformatter.h"
#include "page/titles.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

const QString FORBIDDEN_CHARACTERS = QStringLiteral("\\/:*?\"<>|");

bool holdsForbidden(const QString& text)
{
    for (const QChar c : text)
        if (FORBIDDEN_CHARACTERS.contains(c))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString title = consumeText(input);
    const QString filename = consumeText(input);
    // A position in a list that memory can hold.
    const auto index = input.ConsumeIntegralInRange<qint64>(0, 1LL << 40);
    const qint64 charLimit = input.ConsumeIntegralInRange<qint64>(-10, 1000);
    // Any day that QDate knows, which reaches far beyond the years that an EXIF time can hold.
    const QDate day = QDate::fromJulianDay(input.ConsumeIntegral<qint64>());
    const QTime time(input.ConsumeIntegralInRange(0, 23), input.ConsumeIntegralInRange(0, 59),
                     input.ConsumeIntegralInRange(0, 59));
    const QDateTime when(day, time);
    if (!when.isValid())
        return 0;

    try {
        const QString expanded = convert_title(title, filename, index, when, charLimit);
        require(!holdsForbidden(expanded), "an expanded title holds no forbidden character");
    } catch (const TimeFormatError&) {
        // A pattern with a "%" that starts no conversion: the caller shows the failure.
    }
    return 0;
}
