// SPDX-License-Identifier: GPL-3.0-or-later
#include "docx/documentparts.h"

#include "docx/error.h"
#include "docx/namespaces.h"

#include <algorithm>
#include <charconv>

namespace docx::detail {

namespace {

// One past the largest drawing id already used, so that the pictures added later get ids that
// no drawing of the document, its headers or its footers has.
long long nextFreeDrawingId(const XmlDocument& part, long long next)
{
    // `next` only ever rises, so the result for one part can be passed in as the start for the
    // next part.
    for (const XmlElement& properties : part.root().descendants(ns::wp, "docPr")) {
        const std::string id = properties.attribute(ns::none, "id").value_or("");
        long long number = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
        // from_chars also succeeds on a numeric prefix, so the end is checked too: "12" raises
        // `next` to at least 13, while "12a" stops at the "a" and is skipped, as is a missing id.
        if (error == std::errc() && end == id.data() + id.size()) {
            next = std::max(next, number + 1);
        }
    }
    return next;
}

} // namespace

// Follows the package's own links: the package relationships name the main part, whose
// relationships in turn name the styles, headers and footers. No part name but that of the content
// types and the relationships parts is assumed.
DocumentParts DocumentParts::read(const std::filesystem::path& path)
{
    Package package = Package::read(path);
    const std::string file = utf8Path(path);
    // Captures `package` by reference, so all parsing has to be done before the package is moved
    // into the result.
    const auto parse = [&](const std::string& partName) {
        return XmlDocument::parse(package.data(partName), file + ": " + partName);
    };

    ContentTypes contentTypes(parse(std::string(contentTypesPartName)));
    const std::string packageRelationshipsName = relationshipsPartName("");
    if (!package.contains(packageRelationshipsName)) {
        throw Error(file + ": no main document part (the package has no relationships)", path);
    }
    const Relationships packageRelationships(parse(packageRelationshipsName));
    const std::optional<std::string> mainTarget =
        packageRelationships.firstTarget(relationshipType::officeDocument);
    if (!mainTarget) {
        throw Error(file + ": no main document part", path);
    }
    // The empty source name makes the target relative to the package root: "word/document.xml" and
    // "/word/document.xml" both give "word/document.xml".
    const std::string mainPartName = resolveTarget("", *mainTarget);
    XmlDocument main = parse(mainPartName);
    // body() dereferences the w:body element without a check and relies on this one.
    if (!main.root().is(ns::w, "document") || !main.root().firstChild(ns::w, "body")) {
        throw Error(file + ": " + mainPartName + ": not a WordprocessingML document body", path);
    }

    const std::string mainRelationshipsName = relationshipsPartName(mainPartName);
    // A main part without a relationships part is accepted; it starts with an empty set, to which
    // footers can still be added.
    Relationships mainRelationships = package.contains(mainRelationshipsName)
                                          ? Relationships(parse(mainRelationshipsName))
                                          : Relationships::empty();

    std::string stylesPartName;
    std::optional<XmlDocument> styles;
    // Without a styles relationship the name stays empty and `styles` stays unset; neither is an
    // error here.
    if (const auto target = mainRelationships.firstTarget(relationshipType::styles)) {
        stylesPartName = resolveTarget(mainPartName, *target);
        styles = parse(stylesPartName);
    }

    // Counting starts at 1 and carries on through the headers and footers: with 7 as the highest
    // id in the body and 12 in a header, the next drawing gets 13.
    long long nextDrawingId = nextFreeDrawingId(main, 1);
    for (const std::string_view type : {relationshipType::header, relationshipType::footer}) {
        for (const std::string& target : mainRelationships.targets(type)) {
            nextDrawingId =
                nextFreeDrawingId(parse(resolveTarget(mainPartName, target)), nextDrawingId);
        }
    }

    // The values follow the declaration order of the members, so a member inserted in the struct
    // needs its value at the same place here. The last two are nextImageNumber and `written`,
    // which stays null until writing starts.
    return DocumentParts{std::move(package),
                         std::move(contentTypes),
                         mainPartName,
                         std::move(main),
                         std::move(mainRelationships),
                         std::move(stylesPartName),
                         std::move(styles),
                         nextDrawingId,
                         1,
                         nullptr};
}

XmlElement DocumentParts::body() const
{
    // read() has refused documents without a body, and the element must stay in place for this to
    // hold.
    return *main.root().firstChild(ns::w, "body");
}

void DocumentParts::writeOutBefore(std::optional<XmlElement> stop)
{
    if (!written) {
        return;
    }
    written->main.writeChildren(main, body(), stop);
    // Relationships have no stopping point: all those added so far go out.
    written->relationships.writeChildren(mainRelationships.xml(), mainRelationships.xml().root(),
                                         std::nullopt);
}

std::string DocumentParts::where(std::string_view partName) const
{
    return utf8Path(package.path()) + ": " + std::string(partName);
}

} // namespace docx::detail
