// The plug-in's GUI hosting in this process (the plug-in's own units linked
// in, so the test reaches the editor it builds): a zoom change asks the
// host to resize, and a host with a partial GUI extension is reported.
// Needs an X server; skips without one.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <clap/ext/gui.h>
#include <clap/ext/log.h>

#include "sst/jucegui/components/ContinuousParamEditor.h"
#include "testhost/host.h"

#include "drevani-plugin.h"
#include "gui-pump.h"
#include "hosted-editor.h"
#include "support/temp-folder.h"
#include "ui/patch-data-bindings.h"
#include "ui/plugin-editor.h"
#include "x11-host-window.h"

namespace kestrivale::drevani::uitest
{
namespace
{

struct HostedPlugin
{
    explicit HostedPlugin(testhost::HostOptions opts = {}) : host(std::move(opts))
    {
        plugin = clapimpl::makePlugin(host.clap(), false);
        host.attach(plugin);
        plugin->init(plugin);
        gui = static_cast<const clap_plugin_gui *>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    }
    ~HostedPlugin() { plugin->destroy(plugin); }

    bool open(X11HostWindow &parent)
    {
        if (!gui->create(plugin, CLAP_WINDOW_API_X11, false))
            return false;
        clap_window w{CLAP_WINDOW_API_X11, {}};
        w.x11 = parent.window();
        return gui->set_parent(plugin, &w) && gui->show(plugin);
    }

    ui::PluginEditor *editor() const { return hostedEditor(); }

    testhost::Host host;
    const clap_plugin *plugin{nullptr};
    const clap_plugin_gui *gui{nullptr};
};

struct HostingTest : ::testing::Test
{
    void SetUp() override
    {
        if (!haveXDisplay())
            GTEST_SKIP() << "no X server";
    }
    XErrorCounter errors;
    drevani_test::TempDocuments tmp;
};

TEST_F(HostingTest, ZoomChangeAsksTheHostToResize)
{
    HostedPlugin p;
    X11HostWindow parent{234, 516};
    ASSERT_TRUE(p.open(parent));
    auto *e = p.editor();
    ASSERT_NE(e, nullptr);

    e->setZoomFactor(1.5f);
    auto resizes = p.host.resizeRequests();
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0], std::make_pair(351u, 774u));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(p.gui->get_size(p.plugin, &w, &h));
    EXPECT_EQ(w, 351u);
    EXPECT_EQ(h, 774u);

    // A host size in which 150 % still fits but 200 % does not: the zoom
    // stays, set_size answers that the host's size was not taken, and no
    // resize request goes back to the host. Then a show: the editor goes
    // back to its zoomed size.
    EXPECT_FALSE(p.gui->set_size(p.plugin, 400, 800));
    EXPECT_EQ(e->zoomFactor, 1.5f);
    EXPECT_EQ(p.host.resizeRequests().size(), 1u);
    e->setSize(10, 10);
    EXPECT_TRUE(p.gui->show(p.plugin));
    EXPECT_EQ(e->getWidth(), 351);
    EXPECT_EQ(e->getHeight(), 774);
    p.gui->destroy(p.plugin);
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(HostingTest, PartialOrMissingHostGuiGetsNoResizeRequest)
{
    {
        testhost::HostOptions o;
        o.partialExtensions = {"clap.gui"};
        HostedPlugin p(o);
        X11HostWindow parent{234, 516};
        ASSERT_TRUE(p.open(parent));
        p.editor()->setZoomFactor(2.0f);
        EXPECT_TRUE(p.host.resizeRequests().empty());
        EXPECT_TRUE(p.host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING,
                                                  "clap_host_gui is partially implemented"))
            << p.host.calls().describeLogs();
        p.gui->destroy(p.plugin);
    }
    {
        testhost::HostOptions o;
        o.withheldExtensions = {"clap.gui"};
        HostedPlugin p(o);
        X11HostWindow parent{234, 516};
        ASSERT_TRUE(p.open(parent));
        p.editor()->setZoomFactor(2.0f);
        EXPECT_TRUE(p.host.resizeRequests().empty());
        EXPECT_FALSE(p.host.calls().anyLogContains("clap_host_gui"));
        p.gui->destroy(p.plugin);
    }
}

// A parameter's context menu is drawn inside its editor's window and is
// modal while open: left behind by an editor the host destroyed, it would
// hold every other editor's input until something dismissed it. It goes
// with its editor, and the other editor's input is not held.
TEST_F(HostingTest, ContextMenuClosesWithItsEditor)
{
    HostedPlugin a, b;
    X11HostWindow pa{234, 516}, pb{234, 516};
    ASSERT_TRUE(a.open(pa));
    ASSERT_TRUE(b.open(pb));
    auto *eb = hostedEditorOf(b.host.clap());
    ASSERT_NE(eb, nullptr);
    auto &modal = *juce::ModalComponentManager::getInstance();
    ASSERT_EQ(modal.getNumModalComponents(), 0);
    {
        ui::PatchContinuous mix(*eb, 500);
        sst::jucegui::components::ContinuousParamEditor widget;
        widget.setSource(&mix);
        widget.setBounds(0, 0, 100, 20);
        eb->addAndMakeVisible(widget);
        eb->popupMenuForContinuous(&widget);
        ASSERT_EQ(modal.getNumModalComponents(), 1);
        eb->removeChildComponent(&widget);
    }
    b.gui->destroy(b.plugin);
    EXPECT_EQ(modal.getNumModalComponents(), 0);
    auto *ea = hostedEditorOf(a.host.clap());
    ASSERT_NE(ea, nullptr);
    EXPECT_FALSE(ea->isCurrentlyBlockedByAnotherModalComponent());
    a.gui->destroy(a.plugin);
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

} // namespace
} // namespace kestrivale::drevani::uitest
