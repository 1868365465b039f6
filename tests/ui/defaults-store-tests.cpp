// The user-defaults store: the file's exact bytes, the read rules, the
// reports, and the safe write (temporary file, then rename).

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sst/plugininfra/defaults.h"

#include "support/file-watch.h"
#include "support/temp-folder.h"
#include "ui/plugin-editor.h"
#include "ui/ui-defaults.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using drevani_test::readFile;
using drevani_test::writeFile;
using ui::Defaults;
using Store = sst::plugininfra::defaults::Provider<Defaults, ui::nKeys>;
using Report = std::pair<std::string, std::string>;

// The header exactly as the store writes it, with spaces around each = and a comment line; every
// byte-for-byte check begins with it.
constexpr const char *kHead = "<?xml version = \"1.0\" encoding = \"UTF-8\" ?>\n"
                              "<!-- User Defaults for DrevaniReverb -->\n"
                              "<defaults version=\"1\">\n";
constexpr const char *kTail = "</defaults>\n";

// Builds a file in a plainer form than the writer's, without those spaces or the comment, so reads
// are shown to accept more than the written form; the version attribute can be set.
std::string fileWith(const std::string &entries, const char *version = "1")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<defaults version=\"") +
           version + "\">\n" + entries + "</defaults>\n";
}

struct DefaultsStoreTest : ::testing::Test
{
    drevani_test::TempDocuments tmp;
    // Each report the store makes, as the message and the title in the order the store passed
    // them.
    std::vector<Report> reports;

    std::filesystem::path folder() const { return tmp.defaultsFile().parent_path(); }
    std::unique_ptr<Store> makeStore()
    {
        // The folder is the parent of the expected defaults file, and every report is captured
        // into the list.
        return std::make_unique<Store>(folder(), "DrevaniReverb", ui::defaultName,
                                       [this](auto &m, auto &t) { reports.emplace_back(m, t); });
    }
};

TEST_F(DefaultsStoreTest, NoFileGivesDefaultsAndCreatesNothing)
{
    auto s = makeStore();
    // With no file every read gives back its fallback: 100, 2 and 0 here.
    EXPECT_EQ(s->getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
    EXPECT_EQ(s->getUserDefaultValue(Defaults::screenSize, 2, true), 2);
    EXPECT_EQ(s->getUserDefaultValue(Defaults::useLightSkin, 0, true), 0);
    // Reading alone never creates the folder.
    EXPECT_FALSE(std::filesystem::exists(folder()));
    EXPECT_TRUE(reports.empty());
}

TEST_F(DefaultsStoreTest, WritesEntriesInKeyOrderByteForByte)
{
    auto s = makeStore();
    // Screen size is stored first and zoom second, yet the file lists zoomLevel before screenSize:
    // entries follow the key order, with type 2 for integers.
    EXPECT_TRUE(s->updateUserDefaultValue(Defaults::screenSize, 4));
    EXPECT_TRUE(s->updateUserDefaultValue(Defaults::zoomLevel, 75));
    EXPECT_EQ(readFile(tmp.defaultsFile()),
              std::string(kHead) +
                  "  <default key=\"zoomLevel\" value=\"75\" type=\"2\"/>\n"
                  "  <default key=\"screenSize\" value=\"4\" type=\"2\"/>\n" +
                  kTail);
    // Nothing but the file itself is left in the folder.
    auto n = std::distance(std::filesystem::directory_iterator(folder()),
                           std::filesystem::directory_iterator());
    // A single entry means the temporary file used for the write was renamed into place, not left
    // behind.
    EXPECT_EQ(n, 1);
    // A new store reads back what the first one wrote.
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), 75);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DefaultsStoreTest, ReadRulesForEntries)
{
    struct Case
    {
        const char *what;
        std::string entries;
        int expected;
    };
    // Each case writes a file with only the given entries and reads zoomLevel with fallback 100. A
    // later duplicate overrides an earlier one, and a number with leading blanks and trailing text
    // is read up to the text (125). A missing attribute, the wrong type, a non-number or a value
    // beyond int gives the fallback.
    const std::vector<Case> cases{
        {"later duplicate wins",
         "<default key=\"zoomLevel\" value=\"150\" type=\"2\"/><default key=\"zoomLevel\" "
         "value=\"90\" type=\"2\"/>",
         90},
        {"type 1 is not an integer", "<default key=\"zoomLevel\" value=\"150\" type=\"1\"/>", 100},
        {"leading blanks, trailing text",
         "<default key=\"zoomLevel\" value=\"  125px\" type=\"2\"/>", 125},
        {"not a number", "<default key=\"zoomLevel\" value=\"big\" type=\"2\"/>", 100},
        {"does not fit an int", "<default key=\"zoomLevel\" value=\"99999999999\" type=\"2\"/>",
         100},
        {"no type", "<default key=\"zoomLevel\" value=\"150\"/>", 100},
        {"no value", "<default key=\"zoomLevel\" type=\"2\"/>", 100},
        {"no key", "<default value=\"150\" type=\"2\"/>", 100},
        {"unknown key skipped", "<default key=\"zoom\" value=\"150\" type=\"2\"/>", 100},
    };
    for (const auto &c : cases)
    {
        writeFile(tmp.defaultsFile(), fileWith(c.entries));
        EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), c.expected)
            << c.what;
    }
    // A file that is not XML, or whose root is not defaults, also gives the fallback, and neither
    // is reported.
    writeFile(tmp.defaultsFile(), "not xml at all <<<");
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
    writeFile(tmp.defaultsFile(), "<?xml version=\"1.0\"?><other/>");
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DefaultsStoreTest, DeeplyNestedFileReadsAsNoFileUntilTheNextStore)
{
    std::string deep;
    // A hundred thousand nested elements after a valid entry make the read fail as a whole, so
    // even the valid zoomLevel 150 is not seen.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const auto file = fileWith("<default key=\"zoomLevel\" value=\"150\" type=\"2\"/>" + deep);
    writeFile(tmp.defaultsFile(), file);
    {
        auto s = makeStore();
        EXPECT_EQ(s->getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
        EXPECT_EQ(s->getUserDefaultValue(Defaults::screenSize, 2, true), 2);
    }
    // Failed reads leave the file untouched.
    EXPECT_EQ(readFile(tmp.defaultsFile()), file);
    EXPECT_TRUE(reports.empty());
    // A store replaces it with a file holding only what was stored.
    EXPECT_TRUE(makeStore()->updateUserDefaultValue(Defaults::screenSize, 3));
    EXPECT_EQ(readFile(tmp.defaultsFile()),
              std::string(kHead) + "  <default key=\"screenSize\" value=\"3\" type=\"2\"/>\n" +
                  kTail);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DefaultsStoreTest, OtherVersionsAreReportedOnEveryRead)
{
    // Each version text other than "1", including "1.0" and an empty one, is rejected.
    for (const char *version : {"2", "1.0", ""})
    {
        reports.clear();
        writeFile(tmp.defaultsFile(),
                  fileWith("<default key=\"zoomLevel\" value=\"150\" type=\"2\"/>", version));
        auto s = makeStore();
        EXPECT_EQ(s->getUserDefaultValue(Defaults::useLightSkin, 0, true), 0);
        EXPECT_EQ(s->getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
        EXPECT_EQ(s->getUserDefaultValue(Defaults::screenSize, 2, true), 2);
        // One report when the store is made and one per read, so three reads give four.
        ASSERT_EQ(reports.size(), 4u) << "construction and three reads, version " << version;
        EXPECT_EQ(reports[0].first,
                  std::string("This version of DrevaniReverb reads only version 1 defaults. Your "
                              "user defaults version is ") +
                      version + ". Defaults will be ignored!");
        EXPECT_EQ(reports[0].second, "File Version Error");
    }
    // The next store replaces it with a version 1 file holding only that entry.
    reports.clear();
    // A write after a rejected version drops the old entries: only screenSize 3 is kept, under
    // version 1.
    EXPECT_TRUE(makeStore()->updateUserDefaultValue(Defaults::screenSize, 3));
    EXPECT_EQ(readFile(tmp.defaultsFile()),
              std::string(kHead) + "  <default key=\"screenSize\" value=\"3\" type=\"2\"/>\n" +
                  kTail);
}

TEST_F(DefaultsStoreTest, StoreKeepsWhatOtherWritersStoredMeanwhile)
{
    auto a = makeStore();
    auto b = makeStore();
    EXPECT_TRUE(a->updateUserDefaultValue(Defaults::screenSize, 5));
    // Both stores were made before either wrote, yet b's write keeps a's screen size of 5, so an
    // update merges with the file as it is at write time.
    EXPECT_TRUE(b->updateUserDefaultValue(Defaults::zoomLevel, 150));
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::screenSize, 2, true), 5);
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), 150);
}

TEST_F(DefaultsStoreTest, PairsAndTextsSurviveARewrite)
{
    // A type 3 entry with two values, which this test never reads, is carried over unchanged by a
    // rewrite.
    writeFile(tmp.defaultsFile(), fileWith("<default key=\"useSoftwareRenderer\" firstvalue=\"3\" "
                                           "secondvalue=\"-4\" type=\"3\"/>"));
    auto s = makeStore();
    // Strings are type 1 and are escaped in the file: quotes, the ampersand and the angle brackets
    // become entity references.
    EXPECT_TRUE(s->updateUserDefaultValue(Defaults::useLightSkin, std::string("a \"b\" & <c>")));
    EXPECT_EQ(readFile(tmp.defaultsFile()),
              std::string(kHead) +
                  "  <default key=\"useLightSkin\" value=\"a &quot;b&quot; &amp; &lt;c&gt;\" "
                  "type=\"1\"/>\n"
                  "  <default key=\"useSoftwareRenderer\" firstvalue=\"3\" secondvalue=\"-4\" "
                  "type=\"3\"/>\n" +
                  kTail);
    // Read back, the escaped text is the original string again.
    EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::useLightSkin, std::string("none"), true),
              "a \"b\" & <c>");
}

TEST_F(DefaultsStoreTest, ReplacingKeepsTheFilesPermissionBits)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder());
    // Each mode is set on an existing file before the update, and the replaced file must carry the
    // same mode afterwards.
    for (auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604)})
    {
        writeFile(tmp.defaultsFile(), fileWith(""));
        fs::permissions(tmp.defaultsFile(), mode, fs::perm_options::replace);
        EXPECT_TRUE(makeStore()->updateUserDefaultValue(Defaults::zoomLevel, 150));
        EXPECT_EQ(fs::status(tmp.defaultsFile()).permissions(), mode)
            << std::oct << static_cast<unsigned>(mode);
        EXPECT_EQ(makeStore()->getUserDefaultValue(Defaults::zoomLevel, 100, true), 150);
    }
    EXPECT_TRUE(reports.empty());

    // The new file is private from its creation on: with no umask to narrow
    // it, a file created wider and narrowed afterwards would show the change.
    fs::permissions(tmp.defaultsFile(), fs::perms(0600), fs::perm_options::replace);
    auto store = makeStore();
    // umask 0 lets the file's creation mode show without narrowing; the old mask is put back right
    // after the single update, so nothing else runs with it.
    const auto mask = ::umask(0);
    drevani_test::FolderWatch watch(folder());
    const bool stored = store->updateUserDefaultValue(Defaults::zoomLevel, 125);
    ::umask(mask);
    EXPECT_TRUE(stored);
    const auto seen = watch.take();
    // One file created and no attribute change in the folder during the update.
    EXPECT_EQ(seen.created.size(), 1u);
    EXPECT_TRUE(seen.attributesChanged.empty());
    EXPECT_EQ(fs::status(tmp.defaultsFile()).permissions(), fs::perms(0600));
    EXPECT_TRUE(reports.empty());
}

// A defaults file kept elsewhere (with the user's other settings, say) and
// linked into place stays linked: the change reaches the file it names.
TEST_F(DefaultsStoreTest, ALinkedFileStaysLinkedAndItsTargetChanges)
{
    namespace fs = std::filesystem;
    // The real file sits in a separate folder under the temporary root; the link in the defaults
    // place uses a relative target, resolved from the link's own folder.
    const auto real = tmp.path() / "dotfiles" / "drevani.xml";
    writeFile(real, fileWith("<default key=\"screenSize\" value=\"4\" type=\"2\"/>"));
    fs::permissions(real, fs::perms(0600), fs::perm_options::replace);
    fs::create_directories(folder());
    fs::create_symlink("../../dotfiles/drevani.xml", tmp.defaultsFile());

    // The update writes through the link: the link and its target text stay, and the target gets
    // the new zoomLevel beside its old screenSize 4 while keeping mode 0600.
    EXPECT_TRUE(makeStore()->updateUserDefaultValue(Defaults::zoomLevel, 150));
    EXPECT_TRUE(fs::is_symlink(tmp.defaultsFile()));
    EXPECT_EQ(fs::read_symlink(tmp.defaultsFile()), "../../dotfiles/drevani.xml");
    EXPECT_EQ(readFile(real), std::string(kHead) +
                                  "  <default key=\"zoomLevel\" value=\"150\" type=\"2\"/>\n"
                                  "  <default key=\"screenSize\" value=\"4\" type=\"2\"/>\n" +
                                  kTail);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
    // Nothing is left beside the link or the file.
    for (const auto &dir : {folder(), real.parent_path()})
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << dir;
    EXPECT_TRUE(reports.empty());

    // A link to nothing is not replaced by a file: the store is refused.
    fs::remove(real);
    // With the target gone the link dangles, and the update fails with one report rather than
    // replacing the link or creating the target.
    EXPECT_FALSE(makeStore()->updateUserDefaultValue(Defaults::zoomLevel, 90));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "Defaults Not Saved");
    EXPECT_TRUE(fs::is_symlink(tmp.defaultsFile()));
    EXPECT_FALSE(fs::exists(real));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

TEST_F(DefaultsStoreTest, FolderThatCannotBeMadeIsReported)
{
    // A plain file named as the vendor folder makes creating the defaults folder fail; the
    // report's title is UserDefaults and its message is not empty.
    writeFile(tmp.path() / "Kestrivale", "a file where the vendor folder belongs");
    auto s = makeStore();
    EXPECT_FALSE(s->updateUserDefaultValue(Defaults::zoomLevel, 90));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "UserDefaults");
    EXPECT_FALSE(reports[0].first.empty());
}

TEST_F(DefaultsStoreTest, NoFolderMeansNothingIsReadOrWritten)
{
    // With an empty folder path, reads quietly fall back, while the write fails with a single
    // report and creates no file in the working directory.
    Store s({}, "DrevaniReverb", ui::defaultName,
            [this](auto &m, auto &t) { reports.emplace_back(m, t); });
    EXPECT_EQ(s.getUserDefaultValue(Defaults::zoomLevel, 100, true), 100);
    EXPECT_FALSE(s.updateUserDefaultValue(Defaults::zoomLevel, 90));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "UserDefaults");
    EXPECT_FALSE(std::filesystem::exists("DrevaniReverbUserDefaults.xml"));
}

TEST_F(DefaultsStoreTest, FailedReplaceIsReportedAndLeavesNoTemporaryFile)
{
    // A folder where the file belongs: the temporary file is written, the
    // rename over it fails.
    std::filesystem::create_directories(tmp.defaultsFile());
    auto s = makeStore();
    EXPECT_FALSE(s->updateUserDefaultValue(Defaults::zoomLevel, 90));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "Defaults Not Saved");
    auto n = std::distance(std::filesystem::directory_iterator(folder()),
                           std::filesystem::directory_iterator());
    // Only the folder standing in for the file remains; the temporary file was removed after the
    // failed rename.
    EXPECT_EQ(n, 1);
}

TEST_F(DefaultsStoreTest, FailedWriteAfterOpenIsReportedAndKeepsTheOldFile)
{
    auto s = makeStore();
    ASSERT_TRUE(s->updateUserDefaultValue(Defaults::zoomLevel, 150));
    const auto before = readFile(tmp.defaultsFile());

    // A file-size limit below the file's length makes the write fail after
    // the open succeeded, as a full disk would.
    rlimit old{};
    // Saved so the limit can be put back right after the one update.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of the signal ending
    // the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 40 bytes is less than the header alone, so the temporary file's write fails partway through.
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool stored = s->updateUserDefaultValue(Defaults::screenSize, 4);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(stored);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "Defaults Not Saved");
    // The old file is unchanged and no temporary file is left, so the failed write never reached
    // the real file.
    EXPECT_EQ(readFile(tmp.defaultsFile()), before);
    auto n = std::distance(std::filesystem::directory_iterator(folder()),
                           std::filesystem::directory_iterator());
    EXPECT_EQ(n, 1);
}

TEST(UiDefaultsKeys, NamesAndTheEndValue)
{
    EXPECT_EQ(ui::defaultName(Defaults::useLightSkin), "useLightSkin");
    EXPECT_EQ(ui::defaultName(Defaults::zoomLevel), "zoomLevel");
    EXPECT_EQ(ui::defaultName(Defaults::screenSize), "screenSize");
    EXPECT_EQ(ui::defaultName(Defaults::useSoftwareRenderer), "useSoftwareRenderer");

    testing::internal::CaptureStdout();
    // Both the end value and an out-of-range key give an empty name; the captured output is
    // compared whole, source location included.
    EXPECT_EQ(ui::defaultName(Defaults::nKeys), "");
    EXPECT_EQ(ui::defaultName(static_cast<Defaults>(9)), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "src/ui/ui-defaults.cpp:37 Software Error - defaults found\n");
}

TEST(UiDefaultsKeys, ReporterWritesOneLogLine)
{
    testing::internal::CaptureStdout();
    // The message and the title are joined after an [ERROR] tag on one line to standard output.
    ui::reportDefaultsError("Unable to open", "Defaults Not Saved");
    // The line number follows the source; the shape of the line is what counts.
    EXPECT_THAT(
        testing::internal::GetCapturedStdout(),
        testing::MatchesRegex(
            "src/ui/plugin-editor\\.cpp:[0-9]+ \\[ERROR\\]Unable to open Defaults Not Saved\n"));
}

} // namespace
} // namespace kestrivale::drevani::uitest
