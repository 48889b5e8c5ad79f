// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/pagefont.h"

#include "docx/units.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace {

QString installedFamily(const TextFont& font)
{
    const QStringList fallbacks = {QStringLiteral("Noto Serif CJK JP"),
                                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAMincho"),
                                   QStringLiteral("IPAGothic")};
    if (font.name) {
        const QString name = QString::fromStdString(*font.name);
        if (QFontDatabase::hasFamily(name))
            return name;
    }
    for (const QString& family : fallbacks) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFont().family();
}

} // namespace

QFont pageTextFont(const TextFont& font)
{
    QFont qfont(installedFamily(font));
    qfont.setPointSizeF(font.size / docx::units::mmPerPoint);
    // Drawn as the font's own table maps each character, so that a PDF reader maps it back.
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    return qfont;
}

double lineHeightMm(const QFont& font)
{
    // Measured on a device of fine resolution, where no rounding to pixels takes place.
    constexpr int dotsPerMetre = 1200 * 10000 / 254;
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return QFontMetricsF(font, &device).lineSpacing() / (dotsPerMetre / 1000.0);
}
