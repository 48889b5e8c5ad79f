// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"

#include "docx/document.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

// Exercises the failing paths of opening and saving a docx::Document, plus one save that succeeds
// over an existing file. Each OpenCase writes its own broken input into a fresh temporary folder,
// and a single parameterized test opens it and inspects the error. The package with the forged
// size is used a second time, in a child process with limited memory. The save tests list a folder
// before and after the failing call, so a leftover helper file shows up as a difference.
const std::filesystem::path templatePath = MOSARO_TEMPLATE;

// Directory iteration has no specified order, so the names are sorted to let two listings be
// compared with ==. The listing does not descend into subfolders.
std::vector<std::string> folderContent(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// make is a plain function pointer, so a lambda used as a case must not capture anything.
struct OpenCase {
    const char* description;
    void (*make)(const std::filesystem::path& file);
};

// GoogleTest finds this overload by argument-dependent lookup and then shows the description
// instead of the bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.description;
}

class OpeningFails : public testing::TestWithParam<OpenCase> {};

TEST_P(OpeningFails, withAnErrorThatNamesTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path file = toPath(folder.filePath("input.docx"));
    GetParam().make(file);
    // An exception of another type passes the catch below and is reported by GoogleTest as a
    // failure, so the type of the error is tested along with its text.
    try {
        docx::Document::open(file);
        FAIL() << "opened";
    } catch (const docx::Error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

// The list is taken by value, so the caller's copy stays whole. A name that matches no part
// removes nothing, and the case would then test an intact package.
Parts withoutPart(Parts parts, const std::string& name)
{
    std::erase_if(parts, [&](const auto& part) { return part.first == name; });
    return parts;
}

void putLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    // The lowest byte goes first: 0xfffffff0 is stored as f0 ff ff ff. at() throws if the four
    // bytes would run past the end of the string.
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// A minimal document whose main part claims, in both of its ZIP headers, to unpack to almost
// 4 GiB.
void writePackageWithHugeClaim(const std::filesystem::path& file)
{
    // The archive is first written normally and then patched in place, so apart from the two size
    // fields it stays as the writer made it.
    writePackage(file, minimalDocument("<w:p/>", ""));
    std::string bytes = readFile(file);
    const std::string name = "word/document.xml";
    // Where the uncompressed size lies in a local header and in a central directory header.
    const std::pair<std::string, std::size_t> headers[] = {{"PK\x03\x04", 22}, {"PK\x01\x02", 24}};
    for (const auto& [signature, sizeOffset] : headers) {
        // The file name follows the fixed part of a header, which is 30 bytes long in a local
        // header and 46 in a central directory header.
        const std::size_t nameOffset = sizeOffset == 22 ? 30 : 46;
        std::size_t at = 0;
        // Other parts have headers with the same signature, so the search moves on until the name
        // matches too. The test for npos has to come first, because adding nameOffset to npos
        // would wrap around to a small position.
        while ((at = bytes.find(signature, at)) != std::string::npos &&
               bytes.compare(at + nameOffset, name.size(), name) != 0) {
            ++at;
        }
        // A failed ASSERT returns from this function, which works only because it returns void,
        // and keeps npos from being used as an offset.
        ASSERT_NE(at, std::string::npos) << "no header of " << name;
        // The value is 16 below 2^32. It is not 0xffffffff, which in a ZIP header refers the
        // reader to a ZIP64 field for the real size.
        putLittleEndian(bytes, at + sizeOffset, 0xfffffff0u);
    }
    writeFile(file, bytes);
}

// The descriptions become the last part of the test names, so they must be unique and hold only
// letters, digits and underscores. The first case writes nothing, which leaves the path without a
// file.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningFails,
    testing::Values(OpenCase{"missingFile", [](const std::filesystem::path&) {}},
                    OpenCase{"notAZipArchive",
                             [](const std::filesystem::path& file) {
                                 // The text starts with the same two letters as a ZIP signature,
                                 // so looking at those alone would not reject it.
                                 writeFile(file, "PK? no, plain text\n");
                             }},
                    OpenCase{"noMainDocumentPart",
                             [](const std::filesystem::path& file) {
                                 writePackage(file, withoutPart(minimalDocument("<w:p/>", ""),
                                                                "word/document.xml"));
                             }},
                    OpenCase{"noPackageRelationships",
                             [](const std::filesystem::path& file) {
                                 // The main part is still in the archive here, but no relationship
                                 // leads to it.
                                 writePackage(file, withoutPart(minimalDocument("<w:p/>", ""),
                                                                "_rels/.rels"));
                             }},
                    OpenCase{"mainPartNotXml",
                             [](const std::filesystem::path& file) {
                                 // The regular main part is taken out first, since Parts can hold
                                 // the same name twice. Its replacement leaves both of its
                                 // elements unclosed.
                                 Parts parts =
                                     withoutPart(minimalDocument("", ""), "word/document.xml");
                                 parts.emplace_back("word/document.xml", "<w:document><w:body>");
                                 writePackage(file, parts);
                             }},
                    OpenCase{"partClaimingFourGibibytes", writePackageWithHugeClaim}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.description; });

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
// This test has a branch of its own because a compiler without __has_feature could not parse the
// expression.
constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitizer = false;
#endif

// Opens `file` in a process allowed 1 GiB of memory and ends the process: 0 when the opening
// failed with the package's own error.
[[noreturn]] void openWithLittleMemory(const std::filesystem::path& file)
{
    // The limit covers address space and lies well below the claimed size, so an allocation of
    // that size fails. Soft and hard limit are both lowered for the whole process, which is why
    // this runs only in a child process.
    const rlimit limit{1024L * 1024 * 1024, 1024L * 1024 * 1024};
    setrlimit(RLIMIT_AS, &limit);
    try {
        docx::Document::open(file);
    } catch (const docx::Error&) {
        // _Exit skips static destructors and atexit handlers. An exception that is not a
        // docx::Error, such as std::bad_alloc, is not caught here and so does not lead to exit
        // code 0.
        std::_Exit(0);
    }
    std::_Exit(1);
}

// Opening such a package must not set aside the memory that its damaged part claims.
TEST(DamagedPart, failsWithoutTakingTheMemoryThatItClaims)
{
    if (addressSanitizer) {
        GTEST_SKIP() << "the address sanitizer's shadow memory needs more address space";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path file = toPath(folder.filePath("input.docx"));
    writePackageWithHugeClaim(file);

    // EXPECT_EXIT runs the call in a child process, so the lowered limit does not reach the tests
    // that follow.
    EXPECT_EXIT(openWithLittleMemory(file), testing::ExitedWithCode(0), "");
}

// A save that cannot complete leaves the target's folder exactly as it was.
class SavingFails : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void expectFailureLeavesFolderUnchanged(const std::filesystem::path& target,
                                            const std::filesystem::path& watched)
    {
        // The watched folder is passed separately because the target's own folder may not exist
        // and then cannot be listed.
        const std::vector<std::string> before = folderContent(watched);
        EXPECT_THROW(document.save(target), docx::Error);
        EXPECT_EQ(folderContent(watched), before);
    }

    QTemporaryDir folder;
    // GoogleTest builds a new fixture for each test, so each one starts with a freshly opened
    // template.
    docx::Document document = docx::Document::open(templatePath);
};

TEST_F(SavingFails, whenTheTargetFolderIsMissing)
{
    // Watching the parent also reveals a save that creates the missing folder.
    expectFailureLeavesFolderUnchanged(toPath(folder.filePath("missing/out.docx")),
                                       toPath(folder.path()));
}

TEST_F(SavingFails, whenTheTargetIsAFolder)
{
    std::filesystem::create_directory(toPath(folder.filePath("taken.docx")));
    // The inner folder keeps the target from being empty, so a plain std::filesystem::remove could
    // not clear it out of the way.
    std::filesystem::create_directory(toPath(folder.filePath("taken.docx/inside")));
    expectFailureLeavesFolderUnchanged(toPath(folder.filePath("taken.docx")),
                                       toPath(folder.path()));
}

TEST_F(SavingFails, whenTheTargetFolderIsReadOnly)
{
    const std::filesystem::path locked = toPath(folder.filePath("locked"));
    std::filesystem::create_directory(locked);
    writeFile(locked / "out.docx", "old content");
    using std::filesystem::perms;
    std::filesystem::permissions(locked, perms::owner_read | perms::owner_exec);
    // The destructor gives the permissions back on every way out, including the return inside
    // GTEST_SKIP. It runs before the fixture's QTemporaryDir is destroyed, which needs write
    // access to delete the contents.
    struct Unlock {
        std::filesystem::path folder;
        ~Unlock() { std::filesystem::permissions(folder, perms::owner_all); }
    } unlock{locked};
    // A user such as root can write despite the permission bits, and the save would then have no
    // reason to fail. The temporary stream is closed before the probe is removed.
    if (std::ofstream(locked / "probe")) {
        std::filesystem::remove(locked / "probe");
        GTEST_SKIP() << "permissions do not stop this user from writing";
    }
    expectFailureLeavesFolderUnchanged(locked / "out.docx", locked);
    // The listing compares names only, so the content of the old file needs its own check.
    EXPECT_EQ(readFile(locked / "out.docx"), "old content");
}

TEST(Saving, replacesAnExistingFileWithTheWholeNewDocument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path target = toPath(folder.filePath("out.docx"));
    writeFile(target, "old content");
    docx::Document document = docx::Document::open(templatePath);
    document.body().firstParagraph().addRun("new");
    document.save(target);
    // An exact match of the listing shows that the save left no second file beside the target.
    EXPECT_EQ(folderContent(toPath(folder.path())), std::vector<std::string>{"out.docx"});
    EXPECT_NO_THROW(docx::Document::open(target).body().firstParagraph());
}

} // namespace
