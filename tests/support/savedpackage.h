// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/zippackage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;

// One XML part read back for inspection with XPath. The prefixes w, r, wp, a, pic, ct (content
// types), rel (relationships), x (a workbook's sheets) and xdr (its drawings) are bound.
class PartXml {
public:
    explicit PartXml(const std::string& bytes);
    ~PartXml();
    PartXml(PartXml&&) noexcept;

    double number(const std::string& xpath) const;
    std::string text(const std::string& xpath) const;
    // The string value of every node the expression selects, in document order.
    std::vector<std::string> texts(const std::string& xpath) const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const noexcept;
    };
    std::unique_ptr<_xmlDoc, Free> doc_;
};

// A saved package (.docx, .xlsx) read back entry by entry.
class SavedPackage {
public:
    explicit SavedPackage(const std::filesystem::path& path);

    bool has(std::string_view name) const;
    const docx::ZipEntry& entry(std::string_view name) const;
    PartXml xml(std::string_view name) const { return PartXml(entry(name).data); }
    const std::vector<docx::ZipEntry>& entries() const { return entries_; }

private:
    std::vector<docx::ZipEntry> entries_;
};
