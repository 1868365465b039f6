// The adapter the parameter context menu takes the host's rows through: the
// host's rows follow the menu's own rows after one separator, and a host
// without the extension leaves the menu ending with "Set to Default".

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "fake-context-menu-host.h"
#include "menu-rows.h"
#include "ui/host-param-entries.h"
#include "ui/menu-model.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ::testing::ElementsAre;

// Each test gets a JUCE GUI initialiser, which must exist before any PopupMenu is built, and a
// fake host with the current offer.
struct HostParamEntriesTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    FakeContextMenuHost host;

    // The rows the parameter context menu has before the host's.
    static juce::PopupMenu ownRows()
    {
        // rowsOf renders these as "# Mix", "--", "Set to Default", the prefix that every expected
        // list starts with.
        return ui::toPopupMenu({ui::menuHeader("Mix"), ui::menuSeparator(),
                                ui::menuItem("Set to Default", false, [] {})});
    }
};

TEST_F(HostParamEntriesTest, HostRowsFollowAfterOneSeparator)
{
    struct Case
    {
        const char *name;
        std::vector<FakeContextMenuHost::Row> script;
        std::vector<std::string> rows;
    };
    // A host's leading separator merges with the adapter's own, so exactly one "--" appears. A
    // leading title keeps its own row after the separator. An empty script adds not even the
    // separator.
    const std::vector<Case> cases{
        {"plain", {entry("Automate", 7)}, {"# Mix", "--", "Set to Default", "--", "Automate"}},
        {"host starts with a separator",
         {separator(), entry("Automate", 7)},
         {"# Mix", "--", "Set to Default", "--", "Automate"}},
        {"host starts with a title",
         {title("Host"), entry("Automate", 7)},
         {"# Mix", "--", "Set to Default", "--", "# Host", "Automate"}},
        {"host adds nothing", {}, {"# Mix", "--", "Set to Default"}},
    };
    const auto hostEntries = ui::clapHostParamEntries();
    ASSERT_TRUE(hostEntries);
    for (const auto &c : cases)
    {
        // A fresh host per case, so populateTargets holds only this case's single populate call.
        FakeContextMenuHost h;
        h.script = c.script;
        auto menu = ownRows();
        // 5 is the parameter id, which must reach populate as the target id.
        hostEntries(menu, 5, h.clap());
        EXPECT_EQ(rowsOf(menu), c.rows) << c.name;
        ASSERT_EQ(h.populateTargets.size(), 1u) << c.name;
        EXPECT_EQ(h.populateTargets[0].id, 5u) << c.name;
    }
}

TEST_F(HostParamEntriesTest, WithoutTheExtensionTheMenuEndsWithSetToDefault)
{
    host.offer = FakeContextMenuHost::Offer::none;
    auto menu = ownRows();
    // With nothing offered the menu stays as ownRows built it, without a trailing separator.
    ui::clapHostParamEntries()(menu, 5, host.clap());
    EXPECT_THAT(rowsOf(menu), ElementsAre("# Mix", "--", "Set to Default"));
}

TEST_F(HostParamEntriesTest, PickedHostRowReachesTheHostForThatParameter)
{
    host.script = {entry("Automate", 7)};
    auto menu = ownRows();
    ui::clapHostParamEntries()(menu, 5, host.clap());
    // Running the row's action must call perform with target id 5 and the scripted action 7.
    findRow(menu, "Automate")->action();
    ASSERT_EQ(host.performed.size(), 1u);
    EXPECT_EQ(host.performed[0].targetId, 5u);
    EXPECT_EQ(host.performed[0].action, 7u);
}

} // namespace
} // namespace kestrivale::drevani::uitest
