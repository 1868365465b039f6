// The parameter context menu: its rows for a widget, the typed-in value row
// and "Set to Default" headless, and the real menu inside the editor's
// window under the X server.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings-editor-fixture.h"
#include "sst/jucegui/component-adapters/ComponentTags.h"
#include "ui/menu-value-typein.h"
#include "ui/param-context-menu.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ::testing::ElementsAre;
using Kind = ui::MenuRow::Kind;

// A value source that logs what happens to it, next to the widget's edit
// callbacks, so the order of begin, set and end can be checked.
struct LoggingSource : sst::jucegui::data::Continuous
{
    explicit LoggingSource(std::vector<std::string> &log) : log(log) {}
    std::string getLabel() const override { return "Mix"; }
    float getValue() const override { return value; }
    // Only GUI-side sets are logged, with std::to_string's six decimals, so 0.43f shows as "set
    // 0.430000"; setValueFromModel below changes the value silently.
    void setValueFromGUI(const float &f) override
    {
        value = f;
        log.push_back("set " + std::to_string(f));
    }
    void setValueFromModel(const float &f) override { value = f; }
    // Equal to the starting value, so the Set to Default test first resets to a value already
    // held.
    float getDefaultValue() const override { return 0.43f; }
    // A row's field set-up reads the value as text: counted to see it happen.
    std::string getValueAsStringFor(float f) const override
    {
        // Mutable so this const override can count its calls.
        ++valueTexts;
        return Continuous::getValueAsStringFor(f);
    }

    std::vector<std::string> &log;
    float value{0.43f};
    mutable int valueTexts{0};
};

// An empty subclass; the tests use the ContinuousParamEditor behaviour as it is.
struct Widget : sst::jucegui::components::ContinuousParamEditor
{
};

struct ParamMenuTest : SettingsEditorTest
{
    std::vector<std::string> log;
    // Declared after log, so the reference LoggingSource keeps is to a vector that is already
    // constructed.
    std::unique_ptr<LoggingSource> source = std::make_unique<LoggingSource>(log);
    std::unique_ptr<Widget> widget = std::make_unique<Widget>();

    void SetUp() override
    {
        SettingsEditorTest::SetUp();
        widget->setSource(source.get());
        widget->onBeginEdit = [this] { log.push_back("begin"); };
        widget->onEndEdit = [this] { log.push_back("end"); };
    }
    void TearDown() override
    {
        // The widget is destroyed before the base tear-down destroys the editor; a destroyed JUCE
        // component leaves its parent, so the editor the shown tests add it to no longer holds it.
        widget.reset();
        SettingsEditorTest::TearDown();
    }
    // A typed-in value row built on its own, outside any menu, tied to the fixture's widget.
    std::unique_ptr<ui::MenuValueTypein> typein()
    {
        return std::make_unique<ui::MenuValueTypein>(*editor,
                                                     ui::MenuValueTypein::WidgetRef(widget.get()));
    }
};

// Reduces menu rows to strings in the manner of rowsOf, with custom rows shown as "[typein]".
std::vector<std::string> kinds(const ui::MenuModel &m)
{
    std::vector<std::string> out;
    for (const auto &r : m)
        out.push_back(r.kind == Kind::header      ? "# " + r.text
                      : r.kind == Kind::separator ? "--"
                      : r.kind == Kind::custom    ? "[typein]"
                                                  : r.text);
    return out;
}

TEST_F(ParamMenuTest, RowsAreLabelTypeinAndSetToDefault)
{
    auto menu = ui::buildParamContextMenu(*editor, widget.get());
    ASSERT_TRUE(menu.has_value());
    EXPECT_THAT(kinds(menu->rows), ElementsAre("# Mix", "--", "[typein]", "--", "Set to Default"));
    // There is no CLAP id until one is tagged onto the widget.
    EXPECT_FALSE(menu->clapParamId.has_value());

    sst::jucegui::component_adapters::setClapParamId(widget.get(), 500);
    menu = ui::buildParamContextMenu(*editor, widget.get());
    EXPECT_EQ(menu->clapParamId, std::optional<uint32_t>(500));

    auto row = menu->rows[2].makeComponent();
    ASSERT_NE(dynamic_cast<ui::MenuValueTypein *>(row.get()), nullptr);
    // A custom row that is not triggered automatically keeps the menu open when clicked, so the
    // field can take typing.
    EXPECT_FALSE(row->isTriggeredAutomatically());
}

TEST_F(ParamMenuTest, NoMenuWithoutASourceOrForADisabledWidget)
{
    EXPECT_FALSE(ui::buildParamContextMenu(*editor, nullptr).has_value());
    widget->setEnabled(false);
    EXPECT_FALSE(ui::buildParamContextMenu(*editor, widget.get()).has_value());
    widget->setEnabled(true);
    source.reset(); // the widget forgets a vanished source
    EXPECT_FALSE(ui::buildParamContextMenu(*editor, widget.get()).has_value());
}

TEST_F(ParamMenuTest, SetToDefaultSendsTheDefaultEvenWhenAlreadyThere)
{
    auto menu = ui::buildParamContextMenu(*editor, widget.get());
    auto &reset = menu->rows.back();
    // Called twice, the second time after the value was moved to 0.9 directly; both calls log a
    // set to the default.
    reset.action();
    source->value = 0.9f;
    reset.action();
    EXPECT_THAT(log, ElementsAre("set 0.430000", "set 0.430000"));
    EXPECT_EQ(source->value, 0.43f);

    widget.reset();
    // With the widget gone the stored action sends nothing, and the log keeps its two entries.
    reset.action();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ParamMenuTest, TypeinRowMeasuresAndInsetsItsField)
{
    auto row = typein();
    int w = 0, h = 0;
    row->getIdealSize(w, h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 22);
    row->setBounds(0, 0, 180, 22);
    // The field is inset 3 on each side and 1 above and below: 180 - 6 = 174 wide, 22 - 2 = 20
    // high.
    EXPECT_EQ(row->textEditor->getBounds(), juce::Rectangle<int>(3, 1, 174, 20));
    row->setBounds(0, 0, 4, 1);
    // At 4 by 1 the same insets would give -2 by -1; the size clamps to zero instead of going
    // negative.
    EXPECT_EQ(row->textEditor->getBounds(), juce::Rectangle<int>(3, 1, 0, 0));
}

TEST_F(ParamMenuTest, TypedTextIsFramedByBeginAndEndEdit)
{
    auto row = typein();
    row->setValueString("0.25");
    row->setValueString("");
    row->setValueString("loud"); // unreadable: the source's matter, still framed
    // "0.25" sets 0.25, and empty text sets 0.43, the source's default; "loud" gets begin and end
    // with no set between them.
    EXPECT_THAT(log, ElementsAre("begin", "set 0.250000", "end", "begin", "set 0.430000", "end",
                                 "begin", "end"));

    log.clear();
    widget.reset();
    // Once the widget is destroyed the row sends nothing, not even the framing gestures.
    row->setValueString("0.5");
    EXPECT_TRUE(log.empty());
}

TEST_F(ParamMenuTest, FieldSetupShowsTheValueSelectedInOrange)
{
    auto row = typein();
    row->setBounds(0, 0, 180, 22);
    row->setVisible(true);
    source->value = 0.5f;
    row->setupField();
    auto &field = *row->textEditor;
    // Shown with three decimals, and all five characters are selected so typing replaces the
    // value.
    EXPECT_EQ(field.getText(), "0.500");
    EXPECT_EQ(field.getHighlightedRegion(), juce::Range<int>(0, 5));
    EXPECT_EQ(field.findColour(juce::TextEditor::backgroundColourId),
              juce::Colour(255, 144, 0).withAlpha(0.1f));
    EXPECT_EQ(field.findColour(juce::TextEditor::highlightColourId),
              juce::Colour(255, 144, 0).withAlpha(0.15f));
    EXPECT_EQ(field.findColour(juce::TextEditor::outlineColourId).getAlpha(), 0);
    EXPECT_EQ(field.findColour(juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);
    EXPECT_EQ(field.findColour(juce::TextEditor::textColourId), juce::Colour(255, 144, 0));
    EXPECT_EQ(field.getBorder(), juce::BorderSize<int>(3));
    EXPECT_EQ(field.getJustificationType(), juce::Justification::centredLeft);
}

TEST_F(ParamMenuTest, SetupScheduledForARowThatIsGoneDoesNothing)
{
    auto kept = typein();
    auto gone = typein();
    kept->setVisible(true); // each schedules its set-up 2 ms later
    gone->setVisible(true);
    gone.reset();
    // Both set-ups were due at the same time: once the kept row's has run, the
    // gone row's would have too. A loaded machine may take a while to get there.
    EXPECT_TRUE(pumpUntil([&] { return kept->textEditor->getText().isNotEmpty(); }));
    // The row still there was set up, reading its source once; the one that
    // went touched neither its source nor anything else.
    EXPECT_EQ(kept->textEditor->getText(), "0.430");
    EXPECT_EQ(source->valueTexts, 1);
    EXPECT_TRUE(log.empty());
}

struct ShownParamMenuTest : ParamMenuTest
{
    void SetUp() override
    {
        ParamMenuTest::SetUp();
        if (!haveDisplay())
            GTEST_SKIP() << "menus need an X server";
        // The editor gets a top-level window of its own, which the menu is later drawn inside.
        editor->addToDesktop(0);
        editor->setVisible(true);
        editor->addAndMakeVisible(*widget);
        widget->setBounds(10, 10, 100, 20);
    }
    // Polls the desktop until the row exists and its delayed set-up has filled the field. If that
    // never happens within pumpUntil's wait, it returns the last lookup, which may be null.
    ui::MenuValueTypein *shownRow()
    {
        ui::MenuValueTypein *row{};
        pumpUntil(
            [&]
            {
                row = findOnDesktop<ui::MenuValueTypein>();
                return row != nullptr && row->textEditor->getText().isNotEmpty();
            });
        return row;
    }
};

TEST_F(ShownParamMenuTest, ReturnSetsTheTypedValueAndClosesTheMenu)
{
    ui::showParamContextMenu(*editor, widget.get());
    auto *row = shownRow();
    ASSERT_NE(row, nullptr);
    // Drawn inside the editor's window.
    EXPECT_TRUE(editor->isParentOf(row));
    EXPECT_EQ(row->textEditor->getText(), "0.430");
    EXPECT_EQ(row->textEditor->getHighlightedRegion(), juce::Range<int>(0, 5));

    row->textEditor->setText("0.6");
    row->textEditor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The menu may close only once messages are handled, so they are pumped until no modal
    // component remains.
    EXPECT_TRUE(pumpUntil([] { return !popupIsOpen(); }));
    // The typed text is what gets set, not the pre-filled 0.430.
    EXPECT_THAT(log, ElementsAre("begin", "set 0.600000", "end"));
}

TEST_F(ShownParamMenuTest, EscapeClosesWithoutAChange)
{
    ui::showParamContextMenu(*editor, widget.get());
    auto *row = shownRow();
    ASSERT_NE(row, nullptr);
    row->textEditor->setText("0.9");
    row->textEditor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(pumpUntil([] { return !popupIsOpen(); }));
    // Escape discards the typed 0.9, and no gesture is even begun.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(source->value, 0.43f);
}

TEST_F(ShownParamMenuTest, HostEntriesAreAskedForOnlyWithAClapId)
{
    std::vector<uint32_t> asked;
    // Records each id it is asked about and adds a row, checking that it gets the fixture host's
    // clap pointer.
    ui::HostParamEntries entries = [&](juce::PopupMenu &menu, uint32_t id, const clap_host *h)
    {
        EXPECT_EQ(h, host.clap());
        asked.push_back(id);
        menu.addItem("Host entry", [] {});
    };
    ui::showParamContextMenu(*editor, widget.get(), entries);
    // Without a CLAP id on the widget the callback is never called.
    EXPECT_TRUE(asked.empty());
    // The first menu is closed before a second one is shown.
    closeAllPopups();

    sst::jucegui::component_adapters::setClapParamId(widget.get(), 505);
    ui::showParamContextMenu(*editor, widget.get(), entries);
    EXPECT_THAT(asked, ElementsAre(505u));
}

} // namespace
} // namespace kestrivale::drevani::uitest
