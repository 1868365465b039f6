// The editor shows what the host sees, whether or not audio runs: opened
// while nothing plays it shows the loaded values, its edits reach the
// plug-in's values and the host's events through an idle host, and an edit
// that the plug-in clamps shows the clamped value. The plug-in's own units
// are linked in so the test can read the editor it builds; the host never
// processes. Needs an X server; skips without one.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

#include "testhost/test-host.h"

#include "drevani-plugin.h"
#include "engine/patch.h"
#include "event-words.h"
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
constexpr const char *kSession =
    R"(<patch id="org.kestrivale.drevani-reverb" version="2" name="Session"><params>)"
    R"(<p id="500" v="1" /><p id="503" v="0.25" /><p id="504" v="0.67045" />)"
    R"(<p id="508" v="1" /><p id="509" v="4242" /></params></patch>)";

struct IdlePlugin
{
    IdlePlugin()
    {
        plugin = clapimpl::makePlugin(host.clap(), false);
        host.attach(plugin);
        plugin->init(plugin);
        gui = static_cast<const clap_plugin_gui *>(plugin->get_extension(plugin, CLAP_EXT_GUI));
        params =
            static_cast<const clap_plugin_params *>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        state =
            static_cast<const clap_plugin_state *>(plugin->get_extension(plugin, CLAP_EXT_STATE));
        pump.serve(
            host, [this](int fd, uint32_t flags) { host.fireFd(fd, flags); },
            [this](clap_id) { host.fireTimers(); });
    }
    ~IdlePlugin()
    {
        pump.stopServing(host);
        if (editorOpen)
            gui->destroy(plugin);
        if (active)
            plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }

    bool open(X11HostWindow &parent)
    {
        if (!gui->create(plugin, CLAP_WINDOW_API_X11, false))
            return false;
        editorOpen = true;
        clap_window w{CLAP_WINDOW_API_X11, {}};
        w.x11 = parent.window();
        return gui->set_parent(plugin, &w) && gui->show(plugin);
    }
    void close()
    {
        gui->destroy(plugin);
        editorOpen = false;
    }

    ui::PluginEditor *editor() const { return hostedEditor(); }
    float shown(uint32_t id) const { return editor()->patch.paramMap.at(id)->value; }
    // Runs the host's main loop until the editor shows `value` for `id`.
    bool waitUntilShown(uint32_t id, float value)
    {
        return pump.runUntil([&] { return editor() && shown(id) == value; }, 2000);
    }

    double hostValue(uint32_t id) const
    {
        double v = -1.0;
        params->get_value(plugin, id, &v);
        return v;
    }
    bool load(const std::string &text) const
    {
        testhost::MemoryInStream in({text.begin(), text.end()});
        return state->load(plugin, in.clap());
    }
    std::unique_ptr<Patch> save() const
    {
        testhost::MemoryOutStream out;
        auto p = std::make_unique<Patch>();
        if (state->save(plugin, out.clap()))
            p->fromState(std::string(out.bytes().begin(), out.bytes().end()).c_str());
        return p;
    }
    // A flush where the host makes it (the audio thread while active, this
    // thread otherwise); the host's events out.
    std::vector<std::string> flush()
    {
        testhost::InputEventList in;
        testhost::OutputEventList out;
        if (active)
            host.audioThread().run([&] { params->flush(plugin, in.clap(), out.clap()); });
        else
            params->flush(plugin, in.clap(), out.clap());
        std::vector<std::string> words;
        appendEventWords(out, words);
        return words;
    }

    testhost::Host host;
    const clap_plugin *plugin{nullptr};
    const clap_plugin_gui *gui{nullptr};
    const clap_plugin_params *params{nullptr};
    const clap_plugin_state *state{nullptr};
    GuiPump pump;
    bool editorOpen{false};
    bool active{false};
};

struct EditorValuesTest : ::testing::TestWithParam<bool>
{
    void SetUp() override
    {
        if (!haveXDisplay())
            GTEST_SKIP() << "no X server";
        p = std::make_unique<IdlePlugin>();
        // Active (Qtractor while stopped) or never activated.
        if (GetParam())
        {
            p->active = p->plugin->activate(p->plugin, 48000.0, 1, 4096);
            ASSERT_TRUE(p->active);
        }
    }
    void TearDown() override { p.reset(); }

    // An editor showing the present values, nothing owed to the host.
    void openSettled()
    {
        ASSERT_TRUE(p->open(parent));
        ASSERT_TRUE(p->waitUntilShown(500, 0.43f));
        p->flush();
    }
    // A new editor shows `value` for `id`.
    void expectReopenedEditorShows(uint32_t id, float value)
    {
        p->close();
        ASSERT_TRUE(p->open(parent));
        EXPECT_TRUE(p->waitUntilShown(id, value)) << p->shown(id);
    }
    bool waitForHostValue(uint32_t id, float value)
    {
        return p->pump.runUntil([&] { return p->hostValue(id) == static_cast<double>(value); },
                                2000);
    }

    XErrorCounter errors;
    drevani_test::TempFolder tmp;
    X11HostWindow parent{234, 516};
    std::unique_ptr<IdlePlugin> p;
};

TEST_P(EditorValuesTest, OpenedWhileNothingPlaysItShowsTheLoadedSession)
{
    ASSERT_TRUE(p->load(kSession));
    ASSERT_TRUE(p->open(parent));
    ASSERT_TRUE(p->waitUntilShown(504, 0.67045f)) << p->shown(504);
    EXPECT_EQ(p->shown(500), 1.f);
    EXPECT_EQ(p->shown(503), 0.25f);
    EXPECT_EQ(p->shown(508), 1.f);
    EXPECT_EQ(p->shown(509), 4242.f);
    EXPECT_EQ(std::string(p->editor()->patch.name), "Session");
}

TEST_P(EditorValuesTest, AnEditReachesTheHostsQueriesAndTheNextEditor)
{
    openSettled();
    p->editor()->setAndSendParamValue(504, 0.670f, true, true);
    ASSERT_TRUE(waitForHostValue(504, 0.670f)) << p->hostValue(504);
    EXPECT_EQ(p->save()->paramMap.at(504)->value, 0.670f);
    expectReopenedEditorShows(504, 0.670f);
}

// The host flushes the edit and processes nothing: the value it received is
// the plug-in's value, at once while inactive, and soon while active.
TEST_P(EditorValuesTest, AFlushedEditIsThePluginsValue)
{
    openSettled();
    p->editor()->setAndSendParamValue(500, 0.655f, true, true);
    EXPECT_EQ(p->flush(), (std::vector<std::string>{"b500", "v500=0.655", "e500"}));
    if (!p->active)
    {
        EXPECT_EQ(p->hostValue(500), static_cast<double>(0.655f));
    }
    EXPECT_TRUE(waitForHostValue(500, 0.655f)) << p->hostValue(500);
    expectReopenedEditorShows(500, 0.655f);
}

// The host saves before it ever flushes: the saved state holds the edit, and
// the host still learns of it at its next flush.
TEST_P(EditorValuesTest, ASaveKeepsTheEditsHostEventsForTheNextFlush)
{
    openSettled();
    p->editor()->setAndSendParamValue(500, 0.93f, true, true);
    p->host.takeFlushRequest();
    EXPECT_EQ(p->save()->paramMap.at(500)->value, 0.93f);
    // The save asks again: a host that does not process flushes only when
    // asked.
    EXPECT_TRUE(p->host.takeFlushRequest());
    EXPECT_EQ(p->flush(), (std::vector<std::string>{"b500", "v500=0.930", "e500"}));
}

// An edit not yet flushed when the host loads a state is older than the
// load: the host reads the loaded value in its rescan, and no later flush
// hands it the edit's value.
TEST_P(EditorValuesTest, AnEditQueuedBeforeALoadIsOlderThanIt)
{
    openSettled();
    p->editor()->setAndSendParamValue(500, 0.65f, true, true);
    ASSERT_TRUE(p->load(kSession));
    EXPECT_EQ(p->hostValue(500), 1.0);
    EXPECT_EQ(p->flush(), std::vector<std::string>{});
    EXPECT_EQ(p->hostValue(500), 1.0);
    EXPECT_EQ(p->save()->paramMap.at(500)->value, 1.f);
    EXPECT_TRUE(p->waitUntilShown(500, 1.f)) << p->shown(500);
}

// Pasted values out of range: the editor ends up showing what the host got.
TEST_P(EditorValuesTest, ClampedEditsShowTheValueTheHostReceived)
{
    openSettled();
    ASSERT_TRUE(
        p->editor()->applyJsonPreset(R"({"kestrivale": "module-settings", "type": "reverbEffect", )"
                                     R"("version": 1, "params": {"mix": 5, "delaySize": -2}})"));
    EXPECT_TRUE(p->waitUntilShown(500, 1.f)) << p->shown(500);
    EXPECT_TRUE(p->waitUntilShown(503, 0.f)) << p->shown(503);
    EXPECT_EQ(p->flush(), (std::vector<std::string>{"b500", "v500=1.000", "e500", "b503",
                                                    "v503=0.000", "e503"}));
    EXPECT_EQ(p->hostValue(500), 1.0);
    EXPECT_EQ(p->hostValue(503), 0.0);
}

// Fractions for the stepped parameters, pasted or typed: the editor shows
// the whole number at once and the host is given that same number.
TEST_P(EditorValuesTest, SteppedValuesAreShownAndSentWhole)
{
    openSettled();
    ASSERT_TRUE(p->editor()->applyJsonPreset(
        R"({"kestrivale": "module-settings", "type": "reverbEffect", )"
        R"("version": 1, "params": {"lfoStyle": 0.7, "seed": 12345.7}})"));
    EXPECT_EQ(p->shown(508), 1.f);
    EXPECT_EQ(p->shown(509), 12346.f);
    EXPECT_EQ(p->flush(), (std::vector<std::string>{"b508", "v508=1.000", "e508", "b509",
                                                    "v509=12346.000", "e509"}));
    EXPECT_TRUE(waitForHostValue(509, 12346.f)) << p->hostValue(509);
    EXPECT_EQ(p->hostValue(508), 1.0);

    ui::PatchContinuous seed(*p->editor(), 509);
    seed.setValueAsString("12.7");
    EXPECT_EQ(p->shown(509), 13.f);
    EXPECT_EQ(p->flush(), (std::vector<std::string>{"v509=13.000"}));
    EXPECT_TRUE(waitForHostValue(509, 13.f)) << p->hostValue(509);
    expectReopenedEditorShows(509, 13.f);
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorValuesTest, ::testing::Values(false, true),
                         [](const auto &info)
                         { return info.param ? "ActiveNoProcess" : "NeverActivated"; });
} // namespace
} // namespace kestrivale::drevani::uitest
