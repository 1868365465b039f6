/*
 * Exercises the cmrc resource set preset_test_files: exact file bytes, folder listings, existence
 * queries, and errors for missing paths. The list helper gathers (name, is-directory) pairs in the
 * order iterate_directory yields them, so the order checks test the library's own ordering. The
 * errorOf helper runs a callable and turns a thrown generic-category std::system_error into a
 * std::errc.
 */
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include <cmrc/cmrc.hpp>

CMRC_DECLARE(preset_test_files);

namespace
{
std::vector<std::pair<std::string, bool>> list(const std::string &folder)
{
    std::vector<std::pair<std::string, bool>> out;
    auto fs = cmrc::preset_test_files::get_filesystem();
    for (auto &&e : fs.iterate_directory(folder))
        out.emplace_back(e.filename(), e.is_directory());
    return out;
}

// Returns the errc of the caught error. If f returns normally, it records a failure and returns a
// value-initialized errc, which the caller's comparison against no_such_file_or_directory then
// also rejects.
std::errc errorOf(const std::function<void()> &f)
{
    try
    {
        f();
    }
    catch (const std::system_error &e)
    {
        // Only generic-category codes correspond to std::errc values, so the cast below is
        // meaningful only after this check.
        EXPECT_EQ(e.code().category(), std::generic_category());
        return static_cast<std::errc>(e.code().value());
    }
    ADD_FAILURE() << "no system_error thrown";
    return std::errc{};
}

TEST(EmbeddedFiles, HoldTheFilesBytesExactly)
{
    auto fs = cmrc::preset_test_files::get_filesystem();
    auto hall = fs.open("embedded/Rooms/Big Hall.drevani");
    EXPECT_EQ(std::string(hall.begin(), hall.end()), "<patch id=\"x\"/>");

    // The leading, doubled and trailing slashes are expected to resolve to the same file as
    // embedded/Plates/bytes.bin.
    auto bytes = fs.open("/embedded//Plates/bytes.bin/");
    ASSERT_EQ(bytes.size(), 256u);
    // Byte i is expected to equal i, so the 256-byte file covers each unsigned char value exactly
    // once.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes.begin()[i]), i);

    EXPECT_EQ(fs.open("embedded/Rooms/empty.txt").size(), 0u);
    EXPECT_EQ(fs.open("embedded/Plates/Inner/deep.txt").size(), 4u);
}

TEST(EmbeddedFiles, ListFoldersInNameOrder)
{
    using L = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(list("embedded"), (L{{"Plates", true}, {"Rooms", true}}));
    EXPECT_EQ(list("embedded/Plates"), (L{{"Inner", true}, {"bytes.bin", false}}));
    EXPECT_EQ(list("embedded/Rooms"), (L{{"Big Hall.drevani", false}, {"empty.txt", false}}));
    // An empty path names the root, whose only entry is the embedded folder.
    EXPECT_EQ(list(""), (L{{"embedded", true}}));
}

TEST(EmbeddedFiles, AnswerQueries)
{
    auto fs = cmrc::preset_test_files::get_filesystem();
    EXPECT_TRUE(fs.exists("embedded/Rooms"));
    EXPECT_TRUE(fs.is_directory("embedded/Rooms"));
    EXPECT_FALSE(fs.is_file("embedded/Rooms"));
    EXPECT_TRUE(fs.is_file("embedded/Rooms/empty.txt"));
    EXPECT_FALSE(fs.exists("embedded/Halls"));
    // Lookups match whole names, so embedded/Rooms/empty does not match empty.txt.
    EXPECT_FALSE(fs.exists("embedded/Rooms/empty"));
}

TEST(EmbeddedFiles, MissingPathsRaiseNoSuchFile)
{
    auto fs = cmrc::preset_test_files::get_filesystem();
    EXPECT_EQ(errorOf([&] { fs.open("embedded/Rooms/none.drevani"); }),
              std::errc::no_such_file_or_directory);
    // Opening a directory as a file is reported with the same error as a missing file.
    EXPECT_EQ(errorOf([&] { fs.open("embedded/Rooms"); }), std::errc::no_such_file_or_directory);
    EXPECT_EQ(errorOf([&] { fs.iterate_directory("embedded/Halls"); }),
              std::errc::no_such_file_or_directory);
    EXPECT_EQ(errorOf([&] { fs.iterate_directory("embedded/Rooms/empty.txt"); }),
              std::errc::no_such_file_or_directory);
    // The error message is expected to contain the path that failed.
    try
    {
        fs.open("embedded/Rooms/none.drevani");
    }
    catch (const std::system_error &e)
    {
        EXPECT_NE(std::string(e.what()).find("embedded/Rooms/none.drevani"), std::string::npos);
    }
}
} // namespace
