// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    const char* baseName;
    // With its dot, or empty when there is none; stem and extension together give the base name.
    const char* extension;
    const char* stem;
    const char* parent;
};

// One instance for each row below.
class PathOperations : public testing::TestWithParam<PathCase> {};

TEST_P(PathOperations, splitThePathAsTheUserWroteIt)
{
    const PathCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(paths::baseName(path), QString::fromUtf8(c.baseName));
    EXPECT_EQ(paths::extension(path), QString::fromUtf8(c.extension));
    EXPECT_EQ(paths::stem(path), QString::fromUtf8(c.stem));
    EXPECT_EQ(paths::parentFolder(path), QString::fromUtf8(c.parent));
}

// A backslash separates in "C:\\photos" but belongs to the name in "/home/a\\b". A colon ends a
// drive in "C:a.jpg" but not in "/x/10:30.jpg". Leading dots start no extension, so "...png" is
// all stem, and a dot in a folder's name, as in "/x/a.b/c", does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathOperations,
    testing::Values(
        PathCase{"C:\\photos\\IMG_0001.JPG", "IMG_0001.JPG", ".JPG", "IMG_0001", "C:\\photos"},
        PathCase{"C:/photos/IMG_0001.JPG", "IMG_0001.JPG", ".JPG", "IMG_0001", "C:/photos"},
        PathCase{"/home/a\\b/旅行.2023.jpg", "旅行.2023.jpg", ".jpg", "旅行.2023", "/home/a\\b"},
        PathCase{"C:\\photos\\README", "README", "", "README", "C:\\photos"},
        PathCase{"/x/.png", ".png", "", ".png", "/x"},
        PathCase{"/x/...png", "...png", "", "...png", "/x"},
        PathCase{"/x/a.b/c", "c", "", "c", "/x/a.b"}, PathCase{"C:a.jpg", "a.jpg", ".jpg", "a", ""},
        PathCase{"/x/10:30.jpg", "10:30.jpg", ".jpg", "10:30", "/x"},
        PathCase{"", "", "", "", ""}));

} // namespace
