// The host's context-menu rows for a parameter, built into a JUCE menu
// through the CLAP builder: their order and look, picking a row, older hosts,
// and hosts that offer too little or misuse the builder.

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "fake-context-menu-host.h"
#include "menu-rows.h"
#include "sst/clap_juce_shim/menu_helper.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using sst::clap_juce_shim::populateMenuForClapParam;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The parameter id passed to every populate call, checked again as the target id.
constexpr clap_id kParam = 42;

struct HostMenuTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    FakeContextMenuHost host;
    juce::PopupMenu menu;

    void useEveryKind()
    {
        // Covers every item kind: a title with non-ASCII text, plain and check entries (ticked and
        // unticked), a separator, a nested submenu, a disabled submenu with contents, an empty
        // submenu and a disabled entry.
        host.script = {title("Lautstärke"),
                       entry("Automate", 11),
                       checkEntry("MIDI learn", 12, true),
                       checkEntry("Lock", 15, false),
                       separator(),
                       beginSubmenu("More"),
                       entry("Inside", 13),
                       endSubmenu(),
                       beginSubmenu("Locked", false),
                       entry("Hidden away", 16),
                       endSubmenu(),
                       beginSubmenu("Empty"),
                       endSubmenu(),
                       entry("Greyed", 14, false)};
    }
};

TEST_F(HostMenuTest, HostRowsAppearInTheirOrder)
{
    useEveryKind();
    populateMenuForClapParam(menu, kParam, host.clap());

    // The rendering marks a title with "# ", a ticked check with "[x] ", a submenu with "> ", each
    // nesting level with two spaces, and a disabled row with " (off)". "Empty" shows as off even
    // though the script enabled it.
    EXPECT_THAT(rowsOf(menu), ElementsAre("# Lautstärke", "Automate", "[x] MIDI learn", "Lock",
                                          "--", "> More", "  Inside", "> Locked (off)",
                                          "  Hidden away", "> Empty (off)", "Greyed (off)"));
    // Every scripted row in this script is valid, so the builder accepts each one.
    EXPECT_THAT(host.accepted, ::testing::Each(true));
    ASSERT_EQ(host.populateTargets.size(), 1u);
    EXPECT_EQ(host.populateTargets[0].kind,
              static_cast<uint32_t>(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
    EXPECT_EQ(host.populateTargets[0].id, kParam);
    ASSERT_FALSE(host.queriedIds.empty());
    // The current id is the first one asked for.
    EXPECT_EQ(host.queriedIds.front(), CLAP_EXT_CONTEXT_MENU);
    EXPECT_THAT(host.performed, IsEmpty()) << "building must not run anything";
}

TEST_F(HostMenuTest, PickingARowHandsItsActionToTheHost)
{
    useEveryKind();
    populateMenuForClapParam(menu, kParam, host.clap());
    // JUCE copies a menu's rows when it shows them and runs a picked row's
    // action later: the action must stand on its own.
    const juce::PopupMenu shown = menu;
    menu = juce::PopupMenu();

    struct Case
    {
        const char *row;
        clap_id action;
    };
    // "Inside" sits inside a submenu; disabled rows are not picked.
    for (const Case c :
         {Case{"Automate", 11}, Case{"MIDI learn", 12}, Case{"Lock", 15}, Case{"Inside", 13}})
    {
        const auto *item = findRow(shown, c.row);
        ASSERT_NE(item, nullptr) << c.row;
        ASSERT_TRUE(item->action) << c.row;
        item->action();
        ASSERT_FALSE(host.performed.empty()) << c.row;
        EXPECT_EQ(host.performed.back().targetKind,
                  static_cast<uint32_t>(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
        EXPECT_EQ(host.performed.back().targetId, kParam) << c.row;
        EXPECT_EQ(host.performed.back().action, c.action) << c.row;
    }
    // Four picks give exactly four perform calls, so building the menu added none.
    EXPECT_EQ(host.performed.size(), 4u);
}

TEST_F(HostMenuTest, BuilderSupportsTheSixItemKindsAndNoOther)
{
    populateMenuForClapParam(menu, kParam, host.clap());
    // Kinds 0 to 5 are supported and kind 6, past the known kinds, is not.
    EXPECT_THAT(host.supported, ElementsAre(true, true, true, true, true, true, false));
}

TEST_F(HostMenuTest, OlderHostsAnswerUnderTheDraftId)
{
    host.offer = FakeContextMenuHost::Offer::compat;
    host.script = {entry("Automate", 11)};
    populateMenuForClapParam(menu, kParam, host.clap());

    EXPECT_THAT(rowsOf(menu), ElementsAre("Automate"));
    // The current id is tried first, then the draft id as a fallback.
    EXPECT_THAT(host.queriedIds, ElementsAre(CLAP_EXT_CONTEXT_MENU, CLAP_EXT_CONTEXT_MENU_COMPAT));
    findRow(menu, "Automate")->action();
    ASSERT_EQ(host.performed.size(), 1u);
    EXPECT_EQ(host.performed[0].action, 11u);
}

TEST_F(HostMenuTest, HostsThatCannotServeAddNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeContextMenuHost &)> setUp;
        bool nullHost;
        size_t populateCalls;
    };
    // populateCalls is 0 in every case but the last. A host lacking perform is not asked to
    // populate at all, since its rows could not be acted on. A failed populate is asked once, and
    // the rows it added are dropped.
    const std::vector<Case> cases{
        {"no host", [](FakeContextMenuHost &) {}, true, 0},
        {"no extension", [](FakeContextMenuHost &h) { h.offer = FakeContextMenuHost::Offer::none; },
         false, 0},
        {"no get_extension", [](FakeContextMenuHost &h) { h.withGetExtension = false; }, false, 0},
        {"no populate", [](FakeContextMenuHost &h) { h.withPopulate = false; }, false, 0},
        {"no perform", [](FakeContextMenuHost &h) { h.withPerform = false; }, false, 0},
        {"populate fails", [](FakeContextMenuHost &h) { h.populateSucceeds = false; }, false, 1},
    };
    for (const auto &c : cases)
    {
        FakeContextMenuHost h;
        h.script = {entry("Automate", 11), separator(), beginSubmenu("More"), entry("Inside", 13)};
        c.setUp(h);
        juce::PopupMenu m;
        m.addItem("Set to Default", [] {});

        populateMenuForClapParam(m, kParam, c.nullHost ? nullptr : h.clap());

        // The menu keeps only the row it had before the call.
        EXPECT_THAT(rowsOf(m), ElementsAre("Set to Default")) << c.name;
        EXPECT_EQ(h.populateTargets.size(), c.populateCalls) << c.name;
        EXPECT_THAT(h.performed, IsEmpty()) << c.name;
    }
}

TEST_F(HostMenuTest, CarelessRowsAreRefusedAndTheRestKept)
{
    auto nullData = entry("x", 1);
    nullData.nullData = true;
    auto nullLabel = entry("x", 2);
    nullLabel.nullLabel = true;
    auto nullCheckLabel = checkEntry("x", 3, true);
    nullCheckLabel.nullLabel = true;
    auto nullTitle = title("x");
    nullTitle.nullData = true;
    auto nullSubmenu = beginSubmenu("x");
    nullSubmenu.nullLabel = true;
    // Rows the builder must refuse: missing data, null labels, a title without data, unknown kind
    // 99, and an end with nothing open. A submenu with a null label is refused together with its
    // contents, and the following end only closes that refused submenu.
    host.script = {nullData,
                   nullLabel,
                   nullCheckLabel,
                   nullTitle,
                   {99, "unknown kind"},
                   endSubmenu(), // nothing open
                   nullSubmenu,
                   entry("Inside a refused sub-menu", 4),
                   endSubmenu(), // ends the refused one, not one of ours
                   entry("Kept", 5),
                   separator()};
    populateMenuForClapParam(menu, kParam, host.clap());

    // Nine refusals, then "Kept" and the separator accepted.
    EXPECT_THAT(host.accepted, ElementsAre(false, false, false, false, false, false, false, false,
                                           false, true, true));
    // The trailing separator is kept and shows as "--".
    EXPECT_THAT(rowsOf(menu), ElementsAre("Kept", "--"));
}

TEST_F(HostMenuTest, SubmenuLeftOpenIsClosedWithItsRows)
{
    // Two submenus are never ended; they must be closed at the end of populate together with their
    // rows.
    host.script = {entry("Before", 1), beginSubmenu("Outer"), beginSubmenu("Inner"),
                   entry("Deepest", 2)};
    populateMenuForClapParam(menu, kParam, host.clap());

    EXPECT_THAT(rowsOf(menu), ElementsAre("Before", "> Outer", "  > Inner", "    Deepest"));
    // An action nested two levels deep still reaches the host.
    findRow(menu, "Deepest")->action();
    ASSERT_EQ(host.performed.size(), 1u);
    EXPECT_EQ(host.performed[0].action, 2u);
}

TEST_F(HostMenuTest, EndlessNestingIsCutOffAndTheMenuGoesOn)
{
    // Far deeper nesting than the builder keeps open.
    constexpr int kBegun = 100000;
    for (int i = 0; i < kBegun; ++i)
        host.script.push_back(beginSubmenu("Level"));
    host.script.push_back(entry("Bottom", 1));
    for (int i = 0; i < kBegun; ++i)
        host.script.push_back(endSubmenu());
    host.script.push_back(entry("After", 2));

    populateMenuForClapParam(menu, kParam, host.clap());

    auto acceptedOf = [&](clap_context_menu_item_kind_t kind)
    {
        int n = 0;
        // Counts accepted rows of one kind; this depends on `accepted` being index-aligned with
        // `script`.
        for (size_t i = 0; i < host.script.size(); ++i)
            n += host.script[i].kind == kind && host.accepted[i];
        return n;
    };
    const int depth = acceptedOf(CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU);
    EXPECT_GE(depth, 8) << "a usable depth stays open";
    EXPECT_LT(depth, 100);
    // Only as many ends are accepted as begins were, so the surplus ends cannot close the
    // top-level menu.
    EXPECT_EQ(acceptedOf(CLAP_CONTEXT_MENU_ITEM_END_SUBMENU), depth);
    // Index kBegun is the "Bottom" entry, which lies below the cut.
    EXPECT_FALSE(host.accepted[kBegun]) << "rows below the cut are refused";

    const auto rows = rowsOf(menu);
    // One row per accepted level plus "After"; "Bottom" does not show.
    ASSERT_EQ(rows.size(), static_cast<size_t>(depth) + 1);
    EXPECT_EQ(rows.front(), "> Level");
    // "After" lands at the top level once the accepted ends have closed every accepted level.
    EXPECT_EQ(rows.back(), "After") << "the host's ends closed its own sub-menus, not the top";
}

} // namespace
} // namespace kestrivale::drevani::uitest
