// Log lines: the shortened source path, the line, one blank, the pieces.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "sst/plugininfra/version_information.h"

using kestrivale::drevani::fileTrunc;
using sst::plugininfra::VersionInformation;

// The cut removes everything up to and including the first occurrence of the source directory,
// wherever it starts, plus one slash after it. A later copy stays in the result, a path without
// the root comes back whole, and the bare root gives an empty string.
TEST(FileTrunc, CutsAfterTheFirstProjectRootOnly)
{
    const std::string root = VersionInformation::cmake_source_dir;
    struct Case
    {
        std::string path, expected;
    } const cases[] = {
        {root + "/src/engine/engine.cpp", "src/engine/engine.cpp"},
        {"/elsewhere/src/engine.cpp", "/elsewhere/src/engine.cpp"},
        {"", ""},
        {"/build" + root + "/a.cpp", "a.cpp"},
        {root + "/x" + root + "/y.cpp", "x" + root + "/y.cpp"},
        {root + "/", ""},
        {root, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileTrunc(c.path), c.expected) << c.path;
}

TEST(LogLine, WritesPathLineBlankPiecesAndNewline)
{
    // logLine stamps the caller's line, so the expected text is built from this file's shortened
    // path and the line of each call.
    const std::string file = "tests/patch/log-test.cpp";
    testing::internal::CaptureStdout();
    // Taken one line above the first call, so first is that call's line and the next two calls are
    // first + 1 and first + 2.
    const int first = __LINE__ + 1;
    logLine("Ignored patch message ", 7u, " / ", -3, std::string(" end"));
    // With no pieces, or only an empty one, a line still carries the path, the line and the single
    // blank before its newline.
    logLine("");
    logLine();
    auto out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, file + ":" + std::to_string(first) + " Ignored patch message 7 / -3 end\n" +
                       file + ":" + std::to_string(first + 1) + " \n" + file + ":" +
                       std::to_string(first + 2) + " \n");
}

TEST(LogLine, NumbersIgnoreTheGlobalLocale)
{
    struct Grouping : std::numpunct<char>
    {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // Installs a global locale that would print 1234567 as 1.234.567; the locale takes ownership
    // of the facet allocated here.
    auto old = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    testing::internal::CaptureStdout();
    logLine(1234567u);
    auto out = testing::internal::GetCapturedStdout();
    // Restored before the check so that a failure leaves the global locale as later tests expect.
    std::locale::global(old);
    EXPECT_NE(out.find(" 1234567\n"), std::string::npos) << out;
}

TEST(VersionInformation, TextsHaveTheirShapes)
{
    const std::string version = VersionInformation::project_version;
    auto onlyOf = [](const std::string &s, const std::string &chars)
    { return !s.empty() && s.find_first_not_of(chars) == std::string::npos; };
    // Digits and dots only, exactly two dots, none at either end and no empty field, so the
    // version has three numeric fields.
    EXPECT_TRUE(onlyOf(version, "0123456789.") &&
                std::count(version.begin(), version.end(), '.') == 2 && version.front() != '.' &&
                version.back() != '.' && version.find("..") == std::string::npos)
        << version;
    const std::string hash = VersionInformation::git_commit_hash;
    // Either the literal nogit or at least four lowercase hex digits.
    EXPECT_TRUE(hash == "nogit" || (onlyOf(hash, "0123456789abcdef") && hash.size() >= 4)) << hash;
    EXPECT_EQ(std::string(VersionInformation::project_version_and_hash), version + "." + hash);
    EXPECT_EQ(std::string(VersionInformation::git_implied_display_version), "v" + version);
    // The test build's source directory is the same path with a trailing slash.
    EXPECT_EQ(std::string(VersionInformation::cmake_source_dir) + "/", DREVANI_TEST_SOURCE_DIR);
}
