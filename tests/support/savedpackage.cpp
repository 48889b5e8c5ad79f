// SPDX-License-Identifier: GPL-3.0-or-later
#include "savedpackage.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Reads a saved package back for inspection: SavedPackage holds the zip entries, and PartXml
// parses the bytes of one entry into a libxml2 tree. PartXml's queries go through evaluate(),
// which sets up a new XPath context each time, and libxml2's casts turn the result into a number,
// a string or a list of strings. The deleters let unique_ptr free libxml2's objects even when an
// exception leaves. Malformed XML, an invalid expression and a missing entry are thrown as
// std::runtime_error.
struct FreeContext {
    void operator()(xmlXPathContext* context) const noexcept { xmlXPathFreeContext(context); }
};
struct FreeObject {
    void operator()(xmlXPathObject* object) const noexcept { xmlXPathFreeObject(object); }
};
struct FreeChars {
    void operator()(xmlChar* chars) const noexcept { xmlFree(chars); }
};

using Result = std::unique_ptr<xmlXPathObject, FreeObject>;

// The context may go when this returns, but `doc` must outlive the result, whose node set points
// at the document's own nodes.
Result evaluate(xmlDoc* doc, const std::string& xpath)
{
    std::unique_ptr<xmlXPathContext, FreeContext> context(xmlXPathNewContext(doc));
    const std::pair<const char*, const char*> bindings[] = {
        {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
        {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
        {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
        {"x", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
        {"xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    };
    // XPath 1.0 has no default namespace: an unprefixed name matches only elements in no
    // namespace, so a part's elements need a prefix here even where the part itself writes none.
    for (const auto& [prefix, uri] : bindings) {
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(prefix),
                           reinterpret_cast<const xmlChar*>(uri));
    }
    Result result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context.get()));
    if (!result) {
        throw std::runtime_error("invalid XPath: " + xpath);
    }
    return result;
}

} // namespace

void PartXml::Free::operator()(_xmlDoc* doc) const noexcept
{
    xmlFreeDoc(doc);
}

PartXml::PartXml(const std::string& bytes)
    : doc_(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET))
{
    if (!doc_) {
        throw std::runtime_error("not well-formed XML");
    }
}

PartXml::~PartXml() = default;
PartXml::PartXml(PartXml&&) noexcept = default;

// A node set is cast through the text of its first node; an empty one gives NaN, which compares
// unequal to everything.
double PartXml::number(const std::string& xpath) const
{
    return xmlXPathCastToNumber(evaluate(doc_.get(), xpath).get());
}

// An expression that selects nothing gives an empty string, not an error.
std::string PartXml::text(const std::string& xpath) const
{
    std::unique_ptr<xmlChar, FreeChars> value(
        xmlXPathCastToString(evaluate(doc_.get(), xpath).get()));
    return reinterpret_cast<const char*>(value.get());
}

std::vector<std::string> PartXml::texts(const std::string& xpath) const
{
    const Result result = evaluate(doc_.get(), xpath);
    std::vector<std::string> values;
    // An expression such as count(...) yields no node set, and an empty set may come as a null
    // pointer; both give an empty list.
    if (result->type != XPATH_NODESET || result->nodesetval == nullptr) {
        return values;
    }
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        std::unique_ptr<xmlChar, FreeChars> value(
            xmlXPathCastNodeToString(result->nodesetval->nodeTab[i]));
        values.emplace_back(reinterpret_cast<const char*>(value.get()));
    }
    return values;
}

SavedPackage::SavedPackage(const std::filesystem::path& path)
    : entries_(docx::readZipArchive(path))
{
}

bool SavedPackage::has(std::string_view name) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const docx::ZipEntry& entry) { return entry.name == name; });
}

// The reference points into entries_ and lasts only as long as this object.
const docx::ZipEntry& SavedPackage::entry(std::string_view name) const
{
    const auto found =
        std::find_if(entries_.begin(), entries_.end(),
                     [&](const docx::ZipEntry& entry) { return entry.name == name; });
    if (found == entries_.end()) {
        throw std::runtime_error("no entry " + std::string(name));
    }
    return *found;
}
