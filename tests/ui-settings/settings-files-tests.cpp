// Settings files: the chooser completions run as plain functions of the
// chosen file; the alert windows and the real (JUCE) file chooser run under
// the X server.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings-editor-fixture.h"
#include "ui/settings-files.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::uitest
{
namespace
{
namespace fs = std::filesystem;
using drevani_test::namesIn;
using drevani_test::Umask;
using ::testing::ElementsAre;
using M = MainToAudioMsg;

// Permission bits of whatever p resolves to: fs::status follows symlinks, so for a link this is
// the mode of its target file.
fs::perms modeOf(const fs::path &p)
{
    return fs::status(p).permissions();
}

// While it lives, no file this process writes may grow past `bytes`: a write
// that would cross the limit stops short and the next one fails with EFBIG,
// as on a disk that fills up during the write. The signal that would end the
// process is ignored.
struct FileSizeLimit
{
    // Lowers only the soft RLIMIT_FSIZE to bytes and passes the saved hard limit back unchanged.
    // SIGXFSZ is set to ignored first, because its default action would end the whole test process
    // at the first write past the limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both the saved limits and the saved SIGXFSZ handler, so tests that run later write
    // without a cap.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    // Limits in force when the object was made; the destructor restores them, and the constructor
    // reuses rlim_max as the hard limit.
    rlimit saved{};
    void (*savedHandler)(int){};
};

// Dialogs that record what they were asked and hold the replace answer back
// until the test gives it.
struct RecordingDialogs
{
    // Every file the replace question was asked about, in the order asked.
    std::vector<juce::File> asked;
    // Only the latest answer callback is kept: each new question overwrites the one before, and a
    // test answers by calling it.
    std::function<void(bool)> pendingAnswer;
    // Each error is stored as "title: message", so a test can check the title with startsWith.
    std::vector<juce::String> errors;

    // Builds a fresh dialog set on each call. Both callbacks capture this, so the RecordingDialogs
    // must outlive any save still waiting on an answer.
    ui::SettingsFileDialogs dialogs()
    {
        ui::SettingsFileDialogs d;
        // Keeps the answer instead of calling it, so the save stays pending until the test calls
        // pendingAnswer with true or false.
        d.confirmReplace = [this](const juce::File &f, std::function<void(bool)> answer)
        {
            asked.push_back(f);
            pendingAnswer = std::move(answer);
        };
        d.showError = [this](const juce::String &title, const juce::String &message)
        { errors.push_back(title + ": " + message); };
        return d;
    }
};

// Adds an empty "settings" folder under the fixture's temporary documents, so a test can count its
// children to show that nothing was written.
struct SettingsFilesTest : SettingsEditorTest
{
    juce::File dir;
    RecordingDialogs rec;

    void SetUp() override
    {
        SettingsEditorTest::SetUp();
        dir = juce::File(juce::String(tmp.path().string())).getChildFile("settings");
        ASSERT_TRUE(dir.createDirectory());
    }
    // The text a save must produce byte for byte, taken from the editor's current patch at the
    // time of the call.
    std::string expectedText() const { return ui::settingsTextOf(*editor).toStdString(); }
    // Reads the raw bytes, so a byte order mark or a line ending in the file would show up in the
    // comparison.
    static std::string bytesOf(const juce::File &f)
    {
        juce::MemoryBlock mb;
        f.loadFileAsData(mb);
        return mb.toString().toStdString();
    }
};

// Only a name with no extension gets ".json". The upper-case ".JSON" and the unknown ".settings"
// both count as extensions and are kept as they are.
TEST(SettingsFileName, JsonIsAddedOnlyWhenThereIsNoExtension)
{
    struct Case
    {
        const char *chosen;
        const char *written;
    };
    const std::vector<Case> cases{
        {"/tmp/a", "/tmp/a.json"},
        {"/tmp/a.json", "/tmp/a.json"},
        {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/a.JSON", "/tmp/a.JSON"},
        {"/tmp/my.settings", "/tmp/my.settings"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::settingsFileFor(juce::File(c.chosen)).getFullPathName(), c.written)
            << c.chosen;
}

// "bright" is written as "bright.json" and "bright" itself never appears, while "bright.txt" keeps
// its name. Neither file existed before, so no replace question is asked.
TEST_F(SettingsFilesTest, SavingWritesTheExactTextWithoutBomOrLineEnding)
{
    editor->patch.drevaniNode.mix.value = 0.25f;
    ui::saveSettingsTo(*editor, dir.getChildFile("bright"), rec.dialogs());
    ui::saveSettingsTo(*editor, dir.getChildFile("bright.txt"), rec.dialogs());

    EXPECT_FALSE(dir.getChildFile("bright").exists());
    EXPECT_EQ(bytesOf(dir.getChildFile("bright.json")), expectedText());
    EXPECT_EQ(bytesOf(dir.getChildFile("bright.txt")), expectedText());
    // 0.25 is exact in float, so it prints as 0.25 rather than as a widened decimal.
    EXPECT_NE(expectedText().find("\"mix\": 0.25,"), std::string::npos);
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_TRUE(rec.errors.empty());
}

// A default juce::File is what a cancelled chooser hands over. Both save and load must then leave
// the folder, the dialogs and the audio queue untouched.
TEST_F(SettingsFilesTest, CancellingWritesAndAsksNothing)
{
    ui::saveSettingsTo(*editor, juce::File(), rec.dialogs());
    ui::loadSettingsFrom(*editor, juce::File());
    EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(SettingsFilesTest, AddingJsonNeverReplacesAnUnconfirmedFile)
{
    auto other = dir.getChildFile("hall.json");
    ASSERT_TRUE(other.replaceWithText("precious"));

    // The chooser confirmed "hall" only; "hall.json" needs its own answer.
    ui::saveSettingsTo(*editor, dir.getChildFile("hall"), rec.dialogs());
    ASSERT_THAT(rec.asked, ElementsAre(other));
    EXPECT_EQ(bytesOf(other), "precious");

    // Answering no keeps the old bytes. The next save asks again, and answering yes replaces them.
    rec.pendingAnswer(false);
    EXPECT_EQ(bytesOf(other), "precious");

    ui::saveSettingsTo(*editor, dir.getChildFile("hall"), rec.dialogs());
    rec.pendingAnswer(true);
    EXPECT_EQ(bytesOf(other), expectedText());

    // A name the chooser itself confirmed is replaced without a second question.
    rec.asked.clear();
    ASSERT_TRUE(other.replaceWithText("precious"));
    ui::saveSettingsTo(*editor, other, rec.dialogs());
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_EQ(bytesOf(other), expectedText());
}

// The answer callback outlives the editor. Calling it with yes after editor.reset() must leave the
// file as it was.
TEST_F(SettingsFilesTest, AnAnswerAfterTheEditorClosedWritesNothing)
{
    auto other = dir.getChildFile("plate.json");
    ASSERT_TRUE(other.replaceWithText("precious"));
    ui::saveSettingsTo(*editor, dir.getChildFile("plate"), rec.dialogs());
    ASSERT_TRUE(rec.pendingAnswer);
    editor.reset();
    rec.pendingAnswer(true);
    EXPECT_EQ(bytesOf(other), "precious");
}

// The parent folder does not exist, so the write fails without any question, and exactly one error
// names the full target path.
TEST_F(SettingsFilesTest, AFailedWriteTellsTheUser)
{
    auto target = dir.getChildFile("no-such-folder").getChildFile("room.json");
    ui::saveSettingsTo(*editor, target, rec.dialogs());
    EXPECT_FALSE(target.exists());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(rec.errors[0].startsWith("Settings not saved: "));
    EXPECT_TRUE(rec.errors[0].contains(target.getFullPathName()));

    // A folder with files in it, in the way of the ".json" name, cannot be
    // replaced either.
    ASSERT_TRUE(dir.getChildFile("spring.json").getChildFile("inside").create());
    // "spring.json" already exists, so the question comes first. Only after the yes does the write
    // fail, which gives the second error.
    ui::saveSettingsTo(*editor, dir.getChildFile("spring"), rec.dialogs());
    ASSERT_EQ(rec.asked.size(), 1u);
    rec.pendingAnswer(true);
    EXPECT_EQ(rec.errors.size(), 2u);
}

// A write that fails part way must not cost the user the file they had.
TEST_F(SettingsFilesTest, AWriteThatFailsPartWayKeepsTheOldFileWhole)
{
    const auto folder = fs::path(dir.getFullPathName().toStdString());
    const std::string good = "{\"kestrivale\": \"module-settings\"}";
    drevani_test::writeFile(folder / "hall.json", good);
    // The 64-byte cap below only bites if the new text is longer than 64 bytes; with a shorter
    // text the save would simply succeed.
    ASSERT_GT(expectedText().size(), 64u);
    {
        // Scoped so that the cap is lifted before the checks and before the retry.
        FileSizeLimit limit(64);
        ui::saveSettingsTo(*editor, dir.getChildFile("hall.json"), rec.dialogs());
    }
    // The old bytes are whole, and no other file, such as a partial copy under another name, is
    // left beside them in the folder.
    EXPECT_EQ(drevani_test::readFile(folder / "hall.json"), good);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"hall.json"});
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(rec.errors[0].startsWith("Settings not saved: "));
    EXPECT_TRUE(rec.errors[0].contains(dir.getChildFile("hall.json").getFullPathName()));

    // With room again, the same save goes through.
    ui::saveSettingsTo(*editor, dir.getChildFile("hall.json"), rec.dialogs());
    EXPECT_EQ(drevani_test::readFile(folder / "hall.json"), expectedText());
    EXPECT_EQ(rec.errors.size(), 1u);
}

// A file the user made private stays private, a link stays a link and its
// file takes the settings, and a link to nothing is refused, not replaced.
TEST_F(SettingsFilesTest, ModesAndLinksAreKept)
{
    const auto folder = fs::path(dir.getFullPathName().toStdString());
    // With umask 022 a newly created file gets 0666 & ~022 = 0644, which is the mode checked for
    // "new.json".
    Umask umask(022);
    drevani_test::writeFile(folder / "private.json", "old");
    fs::permissions(folder / "private.json", fs::perms(0600), fs::perm_options::replace);
    drevani_test::writeFile(folder / "real" / "linked.json", "old");
    fs::permissions(folder / "real" / "linked.json", fs::perms(0600), fs::perm_options::replace);
    // Relative link targets resolve from the link's own folder: link.json points to
    // real/linked.json, dangling.json to a file that does not exist, and loop.json to itself.
    fs::create_symlink("real/linked.json", folder / "link.json");
    fs::create_symlink("missing.json", folder / "dangling.json");
    fs::create_symlink("loop.json", folder / "loop.json");

    for (const char *name : {"private.json", "link.json", "new.json"})
        ui::saveSettingsTo(*editor, dir.getChildFile(name), rec.dialogs());
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(drevani_test::readFile(folder / "private.json"), expectedText());
    EXPECT_EQ(modeOf(folder / "private.json"), fs::perms(0600));
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(drevani_test::readFile(folder / "real" / "linked.json"), expectedText());
    EXPECT_EQ(modeOf(folder / "real" / "linked.json"), fs::perms(0600));
    // Only linked.json is in "real", so writing through the link left no extra file next to its
    // target.
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"linked.json"});
    EXPECT_EQ(modeOf(folder / "new.json"), fs::perms(0644));

    // Each of these fails with one error and stays a link; read_symlink below shows their targets
    // are unchanged.
    for (const char *name : {"dangling.json", "loop.json"})
    {
        SCOPED_TRACE(name);
        rec.errors.clear();
        ui::saveSettingsTo(*editor, dir.getChildFile(name), rec.dialogs());
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_TRUE(rec.errors[0].startsWith("Settings not saved: "));
        EXPECT_TRUE(fs::is_symlink(folder / name));
    }
    EXPECT_EQ(fs::read_symlink(folder / "dangling.json"), "missing.json");
    EXPECT_EQ(fs::read_symlink(folder / "loop.json"), "loop.json");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"dangling.json", "link.json", "loop.json",
                                                         "new.json", "private.json", "real"}));
}

TEST_F(SettingsFilesTest, LoadingAppliesTheFileAndIgnoresTheRest)
{
    auto good = dir.getChildFile("good.json");
    // A file laid out with newlines that sets only "recycle".
    ASSERT_TRUE(good.replaceWithText(
        "{\n  \"kestrivale\": \"module-settings\",\n  \"type\": \"reverbEffect\",\n"
        "  \"params\": {\"recycle\": 0.5}\n}\n"));
    ui::loadSettingsFrom(*editor, good);
    auto msgs = sent();
    // One parameter arrives as a begin, set, end gesture. 504 is "recycle", the fifth key of the
    // settings text, with ids counted from 500.
    ASSERT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_EQ(msgs[1].paramId, 504u);
    EXPECT_EQ(msgs[1].value, 0.5f);

    auto prose = dir.getChildFile("prose.json");
    ASSERT_TRUE(prose.replaceWithText("not settings"));
    auto huge = dir.getChildFile("huge.json");
    // (1 << 20) + 1 spaces is 1,048,577 bytes, one byte past 1 MiB.
    ASSERT_TRUE(huge.replaceWithText(juce::String::repeatedString(" ", (1 << 20) + 1)));
    // Prose, the oversized text, a file that does not exist and a folder: none of them sends any
    // message.
    for (const auto &f : {prose, huge, dir.getChildFile("missing.json"), dir})
        ui::loadSettingsFrom(*editor, f);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SettingsFilesTest, AlertWindowsAskBeforeReplacingAndReportFailures)
{
    if (!haveDisplay())
        GTEST_SKIP() << "alert windows need an X server";
    auto &modal = *juce::ModalComponentManager::getInstance();

    auto other = dir.getChildFile("room.json");
    ASSERT_TRUE(other.replaceWithText("precious"));
    // Called without dialogs, so the editor's real alert windows are used. They open
    // asynchronously, hence the pumping.
    ui::saveSettingsTo(*editor, dir.getChildFile("room"));
    ASSERT_TRUE(pumpUntil([&] { return modal.getNumModalComponents() == 1; }));
    auto *ask = dynamic_cast<juce::AlertWindow *>(modal.getModalComponent(0));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getName(), "Replace file?");
    EXPECT_EQ(bytesOf(other), "precious");
    ask->triggerButtonClick("Replace");
    ASSERT_TRUE(pumpUntil([&] { return bytesOf(other) == expectedText(); }));

    // "gone" does not exist, so the write fails and an error alert opens instead of a question.
    ui::saveSettingsTo(*editor, dir.getChildFile("gone").getChildFile("x.json"));
    ASSERT_TRUE(pumpUntil([&] { return modal.getNumModalComponents() == 1; }));
    auto *err = dynamic_cast<juce::AlertWindow *>(modal.getModalComponent(0));
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->getName(), "Settings not saved");
    err->triggerButtonClick("OK");
    EXPECT_TRUE(pumpUntil([&] { return modal.getNumModalComponents() == 0; }));
}

TEST_F(SettingsFilesTest, TheRealChooserSavesTheTypedNameWithJsonAdded)
{
    if (!haveDisplay())
        GTEST_SKIP() << "the file chooser needs an X server";

    ui::saveSettingsWithChooser(*editor);
    ASSERT_NE(editor->fileChooser, nullptr);
    juce::FileBrowserComponent *browser{};
    // With zenity or kdialog installed JUCE runs those instead of its own
    // dialog, which a test cannot fill in.
    if (!pumpUntil([&]
                   { return (browser = findOnDesktop<juce::FileBrowserComponent>()) != nullptr; }))
        GTEST_SKIP() << "a system file dialog is in use";
    // A full path whose name has no extension, so the save must add ".json" as settingsFileFor
    // does.
    browser->setFileName(dir.getChildFile("typed").getFullPathName());
    auto *box = findOnDesktop<juce::FileChooserDialogBox>();
    ASSERT_NE(box, nullptr);
    // The dialog's own OK button ("Save" in save mode).
    juce::TextButton *ok{};
    // Searches two levels below the dialog box for the button whose text is "Save".
    for (auto *c : box->getChildren())
        for (auto *cc : c->getChildren())
            if (auto *b = dynamic_cast<juce::TextButton *>(cc); b && b->getButtonText() == "Save")
                ok = b;
    ASSERT_NE(ok, nullptr);
    ok->triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return dir.getChildFile("typed.json").existsAsFile(); }));
    EXPECT_EQ(bytesOf(dir.getChildFile("typed.json")), expectedText());
}

TEST_F(SettingsFilesTest, ClosingTheEditorWithAChooserOpenIsSafe)
{
    if (!haveDisplay())
        GTEST_SKIP() << "the file chooser needs an X server";
    ui::loadSettingsWithChooser(*editor);
    if (!pumpUntil([] { return findOnDesktop<juce::FileBrowserComponent>() != nullptr; }))
        GTEST_SKIP() << "a system file dialog is in use";
    // The editor is destroyed while the chooser is open; after a short pump the chooser's browser
    // must be gone from the desktop.
    editor.reset();
    pumpMessages(20);
    EXPECT_EQ(findOnDesktop<juce::FileBrowserComponent>(), nullptr);
}

} // namespace
} // namespace kestrivale::drevani::uitest
