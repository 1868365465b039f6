// The settings menu as rows (texts, ticks, order) read without a window, its
// actions run headless, and the real menu opened under the X server.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings-editor-fixture.h"
#include "ui/settings-menu.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Kind = ui::MenuRow::Kind;

// "text" for items, "# text" for headers, "--" for separators; a tick adds " [x]".
std::vector<std::string> render(const ui::MenuModel &m)
{
    std::vector<std::string> out;
    for (const auto &r : m)
    {
        switch (r.kind)
        {
        case Kind::header:
            out.push_back("# " + r.text);
            break;
        case Kind::separator:
            out.push_back("--");
            break;
        case Kind::item:
            out.push_back(r.text + (r.ticked ? " [x]" : ""));
            break;
        case Kind::custom:
            out.push_back("[custom]");
            break;
        }
    }
    return out;
}

// Throws rather than returning a null row, so a missing or renamed row fails the test with its
// text in the message. Only item rows are matched, so a header with the same text is passed over.
const ui::MenuRow &rowNamed(const ui::MenuModel &m, const std::string &text)
{
    for (const auto &r : m)
        if (r.kind == Kind::item && r.text == text)
            return r;
    throw std::runtime_error("no row " + text);
}

// Checks the ticked flag on every kind of row, not only items, so a ticked header would also
// appear here.
std::vector<std::string> tickedRows(const ui::MenuModel &m)
{
    std::vector<std::string> out;
    for (const auto &r : m)
        if (r.ticked)
            out.push_back(r.text);
    return out;
}

// Each row is the step's percent of 234 x 516, rounded. 75% gives 175.5 x 387, shown as 176 x 387;
// 125% gives 292.5 x 645, shown as 293 x 645; 110% gives 257.4 x 567.6, shown as 257 x 568.
TEST(SettingsMenuTexts, ZoomRowsRoundHalvesAwayFromZero)
{
    std::vector<std::string> rows;
    for (int n : ui::kZoomSteps)
        rows.push_back(ui::zoomRowText(n));
    EXPECT_THAT(rows, ElementsAre("75%  (176 x 387)", "90%  (211 x 464)", "100%  (234 x 516)",
                                  "110%  (257 x 568)", "125%  (293 x 645)", "150%  (351 x 774)",
                                  "200%  (468 x 1032)"));
}

TEST_F(SettingsEditorTest, MenuAtDefaultZoomShowsEveryRowInOrder)
{
    auto menu = ui::buildSettingsMenu(*editor);
    EXPECT_THAT(render(menu), ElementsAreArray(std::vector<std::string>{
                                  "# Preset",
                                  "Copy settings",
                                  "Paste settings",
                                  "Load settings...",
                                  "Save settings...",
                                  "--",
                                  "# UI Size",
                                  "Reset to 100%  (234 x 516) [x]",
                                  "--",
                                  "75%  (176 x 387)",
                                  "90%  (211 x 464)",
                                  "100%  (234 x 516) [x]",
                                  "110%  (257 x 568)",
                                  "125%  (293 x 645)",
                                  "150%  (351 x 774)",
                                  "200%  (468 x 1032)",
                                  "--",
                                  "# Screen size",
                                  "1 title height",
                                  "2 title heights  (default) [x]",
                                  "3 title heights",
                                  "4 title heights",
                                  "5 title heights",
                              }));
    // Every row is enabled, and exactly the item rows carry an action; headers and separators have
    // none.
    for (const auto &r : menu)
    {
        EXPECT_TRUE(r.enabled);
        EXPECT_EQ(r.kind == Kind::item, static_cast<bool>(r.action)) << r.text;
    }
}

TEST_F(SettingsEditorTest, TicksFollowZoomAndScreenSize)
{
    struct Case
    {
        float zoom;
        int screen;
        std::vector<std::string> ticked;
    };
    // The zoom tick allows a small difference: 1.01 ticks 100% and its reset row, and 1.11 ticks
    // 110%. 0.5 and 3.0 match no step, so only the screen row is ticked.
    const std::vector<Case> cases{
        {1.01f,
         2,
         {"Reset to 100%  (234 x 516)", "100%  (234 x 516)", "2 title heights  (default)"}},
        {1.11f, 1, {"110%  (257 x 568)", "1 title height"}},
        {0.75f, 5, {"75%  (176 x 387)", "5 title heights"}},
        {0.5f, 3, {"3 title heights"}},
        {3.0f, 4, {"4 title heights"}},
    };
    for (const auto &c : cases)
    {
        editor->zoomFactor = c.zoom;
        editor->screenSize = c.screen;
        EXPECT_EQ(tickedRows(ui::buildSettingsMenu(*editor)), c.ticked) << c.zoom;
    }
}

TEST_F(SettingsEditorTest, ZoomAndScreenRowsSetTheEditor)
{
    std::vector<float> zooms;
    editor->onZoomChanged = [&](float z) { zooms.push_back(z); };
    auto menu = ui::buildSettingsMenu(*editor);

    // Actions apply at once, without pumping: 150% resizes the editor to 351 x 774 straight away.
    rowNamed(menu, "150%  (351 x 774)").action();
    EXPECT_EQ(editor->getWidth(), 351);
    EXPECT_EQ(editor->getHeight(), 774);
    rowNamed(menu, "Reset to 100%  (234 x 516)").action();
    rowNamed(menu, "90%  (211 x 464)").action();
    EXPECT_THAT(zooms, ElementsAre(1.5f, 1.0f, 0.9f));
    EXPECT_EQ(editor->getWidth(), 211);

    rowNamed(menu, "4 title heights").action();
    EXPECT_EQ(editor->screenSize, 4);
    // Both choices are stored in the user defaults, with the zoom stored as the whole percent 90.
    EXPECT_EQ(editor->defaultsProvider->getUserDefaultValue(ui::Defaults::screenSize, 0, true), 4);
    EXPECT_EQ(editor->defaultsProvider->getUserDefaultValue(ui::Defaults::zoomLevel, 0, true), 90);
    // Nothing of this reaches the audio side.
    EXPECT_TRUE(sent().empty());
}

TEST_F(SettingsEditorTest, RowsChosenAfterTheEditorClosedDoNothing)
{
    auto menu = ui::buildSettingsMenu(*editor);
    editor.reset();
    // Drains what closing the editor queued, so the final check sees only what the row actions
    // send.
    sent();
    for (const auto &r : menu)
        if (r.action)
            r.action();
    EXPECT_TRUE(sent().empty());
}

TEST_F(SettingsEditorTest, CopyAndPasteRowsUseTheClipboard)
{
    if (!haveDisplay())
        GTEST_SKIP() << "the clipboard needs an X server";
    auto menu = ui::buildSettingsMenu(*editor);
    juce::SystemClipboard::copyTextToClipboard("before");
    rowNamed(menu, "Copy settings").action();
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard().startsWith(
        "{\"kestrivale\": \"module-settings\""));
    rowNamed(menu, "Paste settings").action();
    // Pasting the copied text sends every key again: eleven parameters, each as begin, set and
    // end, give 33 messages.
    EXPECT_EQ(sent().size(), 33u);
}

// The shown menu's rows in the same form as render().
std::vector<std::string> renderPopup(const juce::PopupMenu &menu)
{
    std::vector<std::string> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto &item = it.getItem();
        if (item.isSeparator)
            out.push_back("--");
        else if (item.isSectionHeader)
            out.push_back("# " + item.text.toStdString());
        else
            out.push_back(item.text.toStdString() + (item.isTicked ? " [x]" : ""));
    }
    return out;
}

// A zoom and screen size other than the defaults, so the ticks on those rows are compared too.
TEST_F(SettingsEditorTest, TheJuceMenuCarriesTheModelsRows)
{
    editor->zoomFactor = 1.25f;
    editor->screenSize = 3;
    auto model = ui::buildSettingsMenu(*editor);
    EXPECT_EQ(renderPopup(ui::toPopupMenu(model)), render(model));
}

TEST_F(SettingsEditorTest, TheRealMenuOpensAsItsOwnWindowAndRunsTheChosenRow)
{
    if (!haveDisplay())
        GTEST_SKIP() << "menus need an X server";
    ui::showSettingsMenu(*editor);
    ASSERT_TRUE(pumpUntil(popupIsOpen));

    // A window of its own on the desktop; the editor is no parent of it.
    auto &desktop = juce::Desktop::getInstance();
    // The editor has no host window, so the only component on the desktop is the menu itself.
    ASSERT_EQ(desktop.getNumComponents(), 1);
    auto *window = desktop.getComponent(0);
    EXPECT_FALSE(editor->isParentOf(window));

    // Choose "150%" from the keyboard: four Preset rows, the reset row and
    // the 75 to 125 rows come before it.
    for (int i = 0; i < 11; ++i)
        window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // Return runs the highlighted row. The resize can land after later messages, hence pumpUntil.
    window->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpUntil([&] { return editor->getWidth() == 351; }));
    EXPECT_EQ(editor->getHeight(), 774);
    EXPECT_TRUE(pumpUntil([] { return !popupIsOpen(); }));
}

// The menu is a window of its own: it closes with the editor that opened
// it, choosing nothing, and JUCE then deletes it.
TEST_F(SettingsEditorTest, AMenuOpenWhenTheEditorClosesGoesWithIt)
{
    if (!haveDisplay())
        GTEST_SKIP() << "menus need an X server";
    ui::showSettingsMenu(*editor);
    ASSERT_TRUE(pumpUntil(popupIsOpen));
    // The SafePointer clears itself when JUCE deletes the window, which the last pumpUntil waits
    // for.
    juce::Component::SafePointer<juce::Component> window(
        juce::Desktop::getInstance().getComponent(0));
    ASSERT_NE(window, nullptr);
    // The menu closes together with the editor: right after reset it is neither open nor visible.
    editor.reset();
    EXPECT_FALSE(popupIsOpen());
    EXPECT_FALSE(window->isVisible());
    // Drains the messages from closing the editor, so the final check shows that the dismissal
    // chose no row.
    sent();
    EXPECT_TRUE(pumpUntil([&] { return window == nullptr; }));
    EXPECT_TRUE(sent().empty());
}

} // namespace
} // namespace kestrivale::drevani::uitest
