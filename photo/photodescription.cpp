// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/photodescription.h"

#include "core/failurereport.h"
#include "core/text.h"
#include "photo/exif.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Texts that cameras and programs write by themselves into every photo, compared case-folded
// with whitespace runs as single spaces.
bool isBoilerplate(const QString& trimmed)
{
    // Built and case-folded once, on the first call, so later calls only compare. C++ makes this
    // initialisation run once even when several threads arrive together.
    static const std::array<QString, 17> boilerplate = [] {
        std::array<QString, 17> texts = {
            QStringLiteral("OLYMPUS DIGITAL CAMERA"),
            QStringLiteral("SONY DSC"),
            QStringLiteral("DIGITAL CAMERA"),
            QStringLiteral("KODAK Digital Still Camera"),
            QStringLiteral("SAMSUNG"),
            QStringLiteral("<Digimarc Protected>"),
            QStringLiteral("SAMSUNG DIGITAL CAMERA"),
            QStringLiteral("SAMSUNG CAMERA PICTURES"),
            QStringLiteral("SONY DIGITAL CAMERA"),
            QStringLiteral("MINOLTA DIGITAL CAMERA"),
            QStringLiteral("KONICA MINOLTA DIGITAL CAMERA"),
            QStringLiteral("Minolta DSC"),
            QStringLiteral("PENTAX DIGITAL CAMERA"),
            QStringLiteral("Exif_JPEG_PICTURE"),
            QStringLiteral("Exif JPEG"),
            QStringLiteral("LEAD Technologies Inc. V1.01"),
            QStringLiteral("Created with GIMP"),
        };
        for (QString& text : texts)
            text = text.toCaseFolded();
        return texts;
    }();
    // Only a text that equals an entry as a whole is boilerplate: "Sony   DSC" becomes "sony dsc"
    // and matches, while "SONY DSC at the beach" stays a description.
    const QString folded = trimmed.simplified().toCaseFolded();
    return std::find(boilerplate.begin(), boilerplate.end(), folded) != boilerplate.end();
}

// A description as the remark takes it, or none when the text holds none.
std::optional<QString> description(const QString& text)
{
    QString trimmed = text::trim(text);
    if (trimmed.isEmpty() || isBoilerplate(trimmed))
        return std::nullopt;
    // The pairs go first. Were lone carriage returns replaced before them, each "\r\n" would
    // become two line breaks.
    trimmed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    trimmed.replace(u'\r', u'\n');
    return trimmed;
}

// EXIF and IPTC texts are C strings: what follows a NUL is padding or rubbish.
QByteArrayView bytesUpToNul(QByteArrayView bytes)
{
    // The result is a view into the caller's bytes, so those must outlive it. A NUL in first place
    // gives an empty view, which description() later rejects.
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

// The same cut for text already decoded from UTF-16. There it cannot be made on bytes, since
// ordinary characters contain zero bytes: "A" is 41 00 in little-endian order.
QString textUpToNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.first(nul);
}

// Strict decoding: one malformed sequence discards the whole text, with a log entry, and the
// caller moves on to the next stored text. `source` serves only the log message.
std::optional<QString> decoded(QStringDecoder decoder, QByteArrayView bytes, const char* source)
{
    QString text = decoder.decode(bytes);
    // The decoder is invalid when Qt has no converter for the encoding asked for. hasError() tells
    // something only after decode() has run.
    if (!decoder.isValid() || decoder.hasError()) {
        logFailure(
            "stored text not taken as the description",
            MosaroError::technical(QStringLiteral("the %1 does not decode as %2")
                                       .arg(QLatin1String(source), QLatin1String(decoder.name()))));
        return std::nullopt;
    }
    return text;
}

std::optional<QString> utf8(QByteArrayView bytes, const char* source)
{
    return decoded(QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless), bytes,
                   source);
}

// Unlike utf8(), this logs nothing, because its callers use it where bytes that are not UTF-8 are
// an expected case. Being stateless, the decoder also counts a sequence cut off at the end as an
// error.
std::optional<QString> utf8IfValid(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// What older Japanese cameras and programs wrote before UTF-8: Shift_JIS, which ICU reads as code
// page 932.
std::optional<QString> utf8ElseShiftJis(QByteArrayView bytes, const char* source)
{
    // UTF-8 has to be tried first: its strict byte patterns rarely fit Shift_JIS text by chance,
    // whereas Shift_JIS would accept many UTF-8 bytes and yield wrong characters. Plain ASCII
    // letters pass here.
    if (std::optional<QString> text = utf8IfValid(bytes))
        return text;
    return decoded(QStringDecoder("Shift_JIS", QStringConverter::Flag::Stateless), bytes, source);
}

// `bigEndian` counts only when the bytes carry no byte order mark; a mark overrides it and is
// dropped. Decoding errors are not checked here, so a text always comes back, possibly empty.
QString utf16(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.startsWith("\xFE\xFF")) {
        bigEndian = true;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xFF\xFE")) {
        bigEndian = false;
        bytes = bytes.sliced(2);
    }
    // An odd last byte has no partner.
    bytes = bytes.first(bytes.size() / 2 * 2);
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::Stateless);
    return textUpToNul(decoder.decode(bytes));
}

// JIS X 0208 as EXIF stores it: two bytes a character, usually without the escapes that switch
// ISO-2022-JP into and out of it; padding of spaces after the last character.
std::optional<QString> jis(QByteArrayView bytes)
{
    QByteArray text = bytesUpToNul(bytes).toByteArray();
    // A space (0x20) lies outside the 0x21 to 0x7E range of JIS X 0208 bytes, so a trailing one is
    // never half of a character.
    while (text.endsWith(' '))
        text.chop(1);
    // ESC $ B switches to JIS X 0208 and ESC ( B back to ASCII. The bytes 24 22 thus become 1B 24
    // 42 24 22 1B 28 42, which decodes to one hiragana letter. Text that has any escape already is
    // left as it is.
    if (!text.contains('\x1b'))
        text = "\x1b$B" + text + "\x1b(B";
    return decoded(QStringDecoder("ISO-2022-JP", QStringConverter::Flag::Stateless), text,
                   "JIS UserComment");
}

std::optional<QString> userComment(QByteArrayView bytes, bool exifIsBigEndian)
{
    constexpr qsizetype PREFIX = 8;
    // A comment shorter than eight bytes ends up entirely in `prefix`, matches none of the codes
    // below and is tried whole as UTF-8.
    const QByteArrayView prefix = bytes.first(std::min(PREFIX, bytes.size()));
    const QByteArrayView body = bytes.sliced(prefix.size());
    // The length is passed explicitly because the codes contain NULs. Bytes under the ASCII code
    // may still be UTF-8 or Shift_JIS, so both are tried.
    if (prefix == QByteArrayView("ASCII\0\0\0", PREFIX))
        return utf8ElseShiftJis(bytesUpToNul(body), "ASCII UserComment");
    // The body goes in uncut, as bytesUpToNul() would stop at the first zero byte of a UTF-16
    // character.
    if (prefix == QByteArrayView("UNICODE\0", PREFIX))
        return utf16(body, exifIsBigEndian);
    if (prefix == QByteArrayView("JIS\0\0\0\0\0", PREFIX))
        return jis(body);
    if (prefix == QByteArrayView("\0\0\0\0\0\0\0\0", PREFIX))
        return utf8IfValid(bytesUpToNul(body));
    // A writer that left the prefix out.
    return utf8IfValid(bytesUpToNul(bytes));
}

// The stored texts in the order in which they are taken, each decoded only when the ones before
// hold no description.
std::optional<QString> firstDescription(const StoredDescriptions& stored)
{
    // The default language wins wherever it stands in the list. Only when it gives no description
    // are the entries taken in stored order.
    const auto& xmp = stored.xmpDescription;
    for (const auto& [language, text] : xmp)
        if (language.compare(u"x-default", Qt::CaseInsensitive) == 0)
            if (std::optional<QString> found = description(text))
                return found;
    for (const auto& [language, text] : xmp)
        if (std::optional<QString> found = description(text))
            return found;

    const std::optional<QByteArray>& caption = stored.iptcCaption;
    if (caption) {
        const QByteArrayView bytes = bytesUpToNul(*caption);
        // A caption declared as UTF-8 gets no Shift_JIS attempt: if it fails to decode, the search
        // goes on with the next field.
        if (const auto text = stored.iptcCaptionIsUtf8 ? utf8(bytes, "UTF-8 IPTC caption")
                                                       : utf8ElseShiftJis(bytes, "IPTC caption"))
            if (std::optional<QString> found = description(*text))
                return found;
    }
    // Read as little-endian whatever the byte order of the EXIF block, unless a byte order mark
    // says otherwise.
    if (stored.xpComment)
        if (std::optional<QString> found = description(utf16(*stored.xpComment, false)))
            return found;
    if (stored.imageDescription)
        if (const auto text =
                utf8ElseShiftJis(bytesUpToNul(*stored.imageDescription), "EXIF ImageDescription"))
            if (std::optional<QString> found = description(*text))
                return found;
    if (stored.userComment)
        if (const auto text = userComment(*stored.userComment, stored.exifIsBigEndian))
            if (std::optional<QString> found = description(*text))
                return found;
    return std::nullopt;
}

} // namespace

// A photo whose texts cannot be read is treated like one without a description, so callers need no
// error handling; the reason goes to the log together with the path.
std::optional<QString> photoDescription(const QString& path) noexcept
{
    try {
        return firstDescription(StoredDescriptions::read(path));
    } catch (...) {
        logFailure("no description read",
                   MosaroError::technical(asMosaroError(std::current_exception()).reason(), path));
        return std::nullopt;
    }
}
