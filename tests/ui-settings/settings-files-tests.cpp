// Settings files: the chooser completions run as plain functions of the
// chosen file; the alert windows and the real (JUCE) file chooser run under
// the X server.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings-editor-fixture.h"
#include "ui/settings-files.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ::testing::ElementsAre;
using M = MainToAudioMsg;

// Dialogs that record what they were asked and hold the replace answer back
// until the test gives it.
struct RecordingDialogs
{
    std::vector<juce::File> asked;
    std::function<void(bool)> pendingAnswer;
    std::vector<juce::String> errors;

    ui::SettingsFileDialogs dialogs()
    {
        ui::SettingsFileDialogs d;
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
    std::string expectedText() const { return ui::settingsTextOf(*editor).toStdString(); }
    static std::string bytesOf(const juce::File &f)
    {
        juce::MemoryBlock mb;
        f.loadFileAsData(mb);
        return mb.toString().toStdString();
    }
};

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

TEST_F(SettingsFilesTest, SavingWritesTheExactTextWithoutBomOrLineEnding)
{
    editor->patch.drevaniNode.mix.value = 0.25f;
    ui::saveSettingsTo(*editor, dir.getChildFile("bright"), rec.dialogs());
    ui::saveSettingsTo(*editor, dir.getChildFile("bright.txt"), rec.dialogs());

    EXPECT_FALSE(dir.getChildFile("bright").exists());
    EXPECT_EQ(bytesOf(dir.getChildFile("bright.json")), expectedText());
    EXPECT_EQ(bytesOf(dir.getChildFile("bright.txt")), expectedText());
    EXPECT_NE(expectedText().find("\"mix\": 0.25,"), std::string::npos);
    EXPECT_TRUE(rec.asked.empty());
    EXPECT_TRUE(rec.errors.empty());
}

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
    ui::saveSettingsTo(*editor, dir.getChildFile("spring"), rec.dialogs());
    ASSERT_EQ(rec.asked.size(), 1u);
    rec.pendingAnswer(true);
    EXPECT_EQ(rec.errors.size(), 2u);
}

TEST_F(SettingsFilesTest, LoadingAppliesTheFileAndIgnoresTheRest)
{
    auto good = dir.getChildFile("good.json");
    ASSERT_TRUE(good.replaceWithText(
        "{\n  \"kestrivale\": \"module-settings\",\n  \"type\": \"reverbEffect\",\n"
        "  \"params\": {\"recycle\": 0.5}\n}\n"));
    ui::loadSettingsFrom(*editor, good);
    auto msgs = sent();
    ASSERT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_EQ(msgs[1].paramId, 504u);
    EXPECT_EQ(msgs[1].value, 0.5f);

    auto prose = dir.getChildFile("prose.json");
    ASSERT_TRUE(prose.replaceWithText("not settings"));
    auto huge = dir.getChildFile("huge.json");
    ASSERT_TRUE(huge.replaceWithText(juce::String::repeatedString(" ", (1 << 20) + 1)));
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
    ui::saveSettingsTo(*editor, dir.getChildFile("room"));
    ASSERT_TRUE(pumpUntil([&] { return modal.getNumModalComponents() == 1; }));
    auto *ask = dynamic_cast<juce::AlertWindow *>(modal.getModalComponent(0));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getName(), "Replace file?");
    EXPECT_EQ(bytesOf(other), "precious");
    ask->triggerButtonClick("Replace");
    ASSERT_TRUE(pumpUntil([&] { return bytesOf(other) == expectedText(); }));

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
    browser->setFileName(dir.getChildFile("typed").getFullPathName());
    auto *box = findOnDesktop<juce::FileChooserDialogBox>();
    ASSERT_NE(box, nullptr);
    // The dialog's own OK button ("Save" in save mode).
    juce::TextButton *ok{};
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
    editor.reset();
    pumpMessages(20);
    EXPECT_EQ(findOnDesktop<juce::FileBrowserComponent>(), nullptr);
}

} // namespace
} // namespace kestrivale::drevani::uitest
