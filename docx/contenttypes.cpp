// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/contenttypes.h"

#include "docx/namespaces.h"

#include <algorithm>

namespace docx {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Folds only A to Z, independent of the locale; all other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view extensionOf(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    const std::size_t dot = partName.rfind('.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension, while
    // "word/media/image1.png" gives "png" and "_rels/.rels" gives "rels".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return partName.substr(dot + 1);
}

} // namespace

ContentTypes::ContentTypes(XmlDocument xml)
    : xml_(std::move(xml))
{
}

std::optional<std::string> ContentTypes::typeOf(std::string_view partName) const
{
    // Callers pass part names without the leading slash that PartName carries, so
    // "word/document.xml" is looked up as "/word/document.xml".
    const std::string absoluteName = "/" + std::string(partName);
    // Overrides are searched first because an entry for one part takes precedence over the Default
    // for its extension.
    for (const XmlElement& override : xml_.root().children(ns::contentTypes, "Override")) {
        if (equalIgnoringAsciiCase(override.attribute(ns::none, "PartName").value_or(""),
                                   absoluteName)) {
            return override.attribute(ns::none, "ContentType");
        }
    }
    const std::string_view extension = extensionOf(partName);
    for (const XmlElement& fallback : xml_.root().children(ns::contentTypes, "Default")) {
        if (equalIgnoringAsciiCase(fallback.attribute(ns::none, "Extension").value_or(""),
                                   extension)) {
            return fallback.attribute(ns::none, "ContentType");
        }
    }
    return std::nullopt;
}

void ContentTypes::assign(std::string_view partName, std::string_view contentType)
{
    // A part that already resolves to this type, through either kind of entry, needs no new one,
    // so repeating a call adds nothing. A part without a type yields nullopt, which never equals
    // contentType.
    if (typeOf(partName) == contentType) {
        return;
    }
    const std::string_view extension = extensionOf(partName);
    auto defaults = xml_.root().children(ns::contentTypes, "Default");
    // A Default applies to every part with its extension, so an existing one is left alone even
    // when its type differs; changing it would retype the other parts that rely on it.
    const bool extensionTaken =
        std::any_of(defaults.begin(), defaults.end(), [&](const XmlElement& d) {
            return equalIgnoringAsciiCase(d.attribute(ns::none, "Extension").value_or(""),
                                          extension);
        });
    XmlElement root = xml_.root();
    if (!extension.empty() && !extensionTaken) {
        // Defaults come before Overrides in what Office writes.
        XmlElement entry = defaults.empty()
                               ? root.prependChild(ns::contentTypes, "Default")
                               : defaults.back().insertSiblingAfter(ns::contentTypes, "Default");
        entry.setAttribute(ns::none, "Extension", extension);
        entry.setAttribute(ns::none, "ContentType", contentType);
        return;
    }
    // Reached when the name has no extension or its extension is taken. If "xml" already maps to
    // another type, "word/styles.xml" gets its own entry here, with the leading slash that typeOf
    // compares against.
    XmlElement entry = root.appendChild(ns::contentTypes, "Override");
    entry.setAttribute(ns::none, "PartName", "/" + std::string(partName));
    entry.setAttribute(ns::none, "ContentType", contentType);
}

} // namespace docx
