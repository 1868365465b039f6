// Replacing a file's content: links are followed to the file they name and
// stay links, broken links are refused untouched, and the new file never has
// a wider mode than the one it ends with.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sst/plugininfra/replace_file.h"
#include "support/file-watch.h"
#include "support/temp-folder.h"

namespace
{
namespace fs = std::filesystem;
using drevani_test::FolderWatch;
using drevani_test::namesIn;
using drevani_test::readFile;
using drevani_test::TempFolder;
using drevani_test::Umask;
using drevani_test::writeFile;
using sst::plugininfra::files::replaceFileContents;
using sst::plugininfra::files::ReplaceStep;

TEST(ReplaceFile, LinksStayLinksAndTheFileTheyNameIsReplaced)
{
    TempFolder tmp("drevani-replace");
    const auto here = tmp.path() / "here";
    const auto there = tmp.path() / "there";
    writeFile(there / "real.xml", "old");
    fs::create_directories(here);
    // Absolute, relative, and a chain of two ending in another folder.
    fs::create_symlink(there / "real.xml", here / "absolute.xml");
    fs::create_symlink("../there/real.xml", here / "relative.xml");
    fs::create_symlink("relative.xml", here / "chain.xml");
    for (const char *link : {"absolute.xml", "relative.xml", "chain.xml"})
    {
        SCOPED_TRACE(link);
        const std::string bytes = std::string("through ") + link;
        ASSERT_TRUE(replaceFileContents(here / link, bytes));
        EXPECT_EQ(readFile(there / "real.xml"), bytes);
        EXPECT_EQ(namesIn(here),
                  (std::vector<std::string>{"absolute.xml", "chain.xml", "relative.xml"}));
        EXPECT_TRUE(fs::is_symlink(here / link));
        EXPECT_EQ(namesIn(there), std::vector<std::string>{"real.xml"});
    }
    EXPECT_EQ(fs::read_symlink(here / "chain.xml"), "relative.xml");
}

TEST(ReplaceFile, BrokenLinksAreRefusedAndLeftAsTheyAre)
{
    TempFolder tmp("drevani-replace");
    const auto dir = tmp.path();
    fs::create_symlink(dir / "missing.xml", dir / "dangling.xml");
    fs::create_symlink("loop-b.xml", dir / "loop-a.xml");
    fs::create_symlink("loop-a.xml", dir / "loop-b.xml");
    fs::create_symlink("self.xml", dir / "self.xml");
    const auto before = namesIn(dir);
    struct Case
    {
        const char *link;
        std::errc error;
        fs::path pointsAt;
    };
    for (const auto &c : std::vector<Case>{
             {"dangling.xml", std::errc::no_such_file_or_directory, dir / "missing.xml"},
             {"loop-a.xml", std::errc::too_many_symbolic_link_levels, "loop-b.xml"},
             {"self.xml", std::errc::too_many_symbolic_link_levels, "self.xml"}})
    {
        SCOPED_TRACE(c.link);
        const auto result = replaceFileContents(dir / c.link, "new");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.step, ReplaceStep::Resolve);
        EXPECT_EQ(result.error, std::make_error_code(c.error));
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        EXPECT_EQ(fs::read_symlink(dir / c.link), c.pointsAt);
        EXPECT_EQ(namesIn(dir), before);
    }
}

// With no umask to narrow it, a new file created with a wide mode and then
// narrowed would show a mode change; created with its final mode, it shows
// none.
TEST(ReplaceFile, TheNewFileIsNeverWiderThanItsFinalMode)
{
    TempFolder tmp("drevani-replace");
    const auto file = tmp.path() / "private.xml";
    Umask none(0);
    for (auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0400), fs::perms(0755)})
    {
        SCOPED_TRACE(std::to_string(static_cast<unsigned>(mode)));
        writeFile(file, "old");
        fs::permissions(file, mode, fs::perm_options::replace);
        FolderWatch watch(tmp.path());
        ASSERT_TRUE(replaceFileContents(file, "new"));
        const auto seen = watch.take();
        ASSERT_EQ(seen.created.size(), 1u);
        const auto temp = *seen.created.begin();
        EXPECT_NE(temp, "private.xml");
        EXPECT_EQ(seen.attributesChanged.count(temp), 0u);
        EXPECT_EQ(fs::status(file).permissions(), mode);
        EXPECT_EQ(readFile(file), "new");
        fs::remove(file);
    }
    // A new file: the mode the umask gives, from the start.
    Umask narrow(027);
    FolderWatch watch(tmp.path());
    ASSERT_TRUE(replaceFileContents(file, "new"));
    EXPECT_TRUE(watch.take().attributesChanged.empty());
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

// A umask that would narrow the mode of an existing file does not change it:
// the replaced file's bits are what the new one ends with.
TEST(ReplaceFile, TheUmaskDoesNotNarrowAReplacedFile)
{
    TempFolder tmp("drevani-replace");
    const auto file = tmp.path() / "shared.xml";
    writeFile(file, "old");
    fs::permissions(file, fs::perms(0664), fs::perm_options::replace);
    Umask narrow(077);
    ASSERT_TRUE(replaceFileContents(file, "new"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0664));
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"shared.xml"});
}

} // namespace
