// The editor embedded in a host's X11 window through the GUI shim, with the
// host serving the shim's timers and file descriptors. Needs an X server
// (the test runner starts Xvfb); skips without one.

#include <memory>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/clap_juce_shim/clap_juce_shim.h"
#include "testhost/host.h"

#include "gui-pump.h"
#include "support/temp-folder.h"
#include "ui/palette.h"
#include "ui/plugin-editor.h"
#include "x11-host-window.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using sst::clap_juce_shim::ClapJuceShim;

// One plug-in instance as far as the editor is concerned: its host, the
// engine's two rings, and the shim that makes PluginEditors on them.
struct Instance : sst::clap_juce_shim::EditorProvider
{
    // The host is built from opts before the rings and the shim, because members are initialised
    // in declaration order and the shim's initialiser reads host.clap().
    explicit Instance(testhost::HostOptions opts = {}) : host(std::move(opts)) {}

    // The shim calls this when it needs an editor. Each call counts one build, so a test can tell
    // how many creates really built one. The new PluginEditor is handed both rings and the host's
    // clap pointer.
    std::unique_ptr<juce::Component> createEditor() override
    {
        ++editorsMade;
        return std::make_unique<ui::PluginEditor>(*audioToUI, *mainToAudio, host.clap());
    }
    bool registerOrUnregisterTimer(clap_id &, int, bool) override { return false; }

    // Null when the shim holds no editor or holds one that is not a PluginEditor. The tests
    // dereference it only after a successful open.
    ui::PluginEditor *editor() const { return dynamic_cast<ui::PluginEditor *>(shim.getEditor()); }

    // Runs create, attach to the host window and show, in that order. Each step runs only if the
    // one before it succeeded, so a false return does not say which step failed. Embedded (not
    // floating) is the only mode opened here.
    bool open(X11HostWindow &parent)
    {
        if (!shim.guiCreate(CLAP_WINDOW_API_X11, false))
            return false;
        clap_window w{};
        w.api = CLAP_WINDOW_API_X11;
        w.x11 = parent.window();
        return shim.guiSetParent(&w) && shim.guiShow();
    }

    testhost::Host host;
    std::unique_ptr<ui::AudioToUIRing> audioToUI = std::make_unique<ui::AudioToUIRing>();
    std::unique_ptr<ui::MainToAudioRing> mainToAudio = std::make_unique<ui::MainToAudioRing>();
    // Declared after the host and both rings, so it is destroyed before the things it was given.
    ClapJuceShim shim{this, host.clap()};
    // Counts createEditor calls over the instance's whole life, across repeated opens.
    int editorsMade{0};
};

struct ShimWindowTest : ::testing::Test
{
    void SetUp() override
    {
        // The fixture's members are already constructed when this skips, so the error counter, the
        // documents folder and the pump exist even in a skipped test.
        if (!haveXDisplay())
            GTEST_SKIP() << "no X server";
    }

    void serve(Instance &i)
    {
        // Routes this instance's host descriptor and timer events into its shim. The lambdas
        // capture i by reference, so the instance must outlive its serving or be passed to
        // stopServing first.
        pump.serve(
            i.host, [&i](int fd, uint32_t flags) { i.shim.onPosixFd(fd, flags); },
            [&i](clap_id id) { i.shim.onTimer(id); });
    }

    bool waitForFill(X11HostWindow &w, int x, int y)
    {
        // Polls the host window's pixel until it shows the module fill, giving up at the 3000
        // limit passed to the pump. This is the sign that the editor has painted.
        return pump.runUntil([&] { return w.pixel(x, y) == ui::kModuleFill; }, 3000);
    }

    // Installed first, as a host installs its own handler at start-up: no X
    // error may reach it.
    XErrorCounter errors;
    drevani_test::TempDocuments tmp;
    GuiPump pump;
};

bool onlyReadRegistrations(const testhost::Host &h)
{
    // An empty set also passes, so callers that need registrations check for non-emptiness
    // separately.
    for (auto [fd, flags] : h.fds())
        if (flags != CLAP_POSIX_FD_READ)
            return false;
    return true;
}

TEST_F(ShimWindowTest, ScreenshotAtZoomOneShowsTheEditorAtBaseSize)
{
    Instance inst;
    uint32_t w = 0, h = 0;
    // Before guiCreate the call reports false but still fills in 1000 × 800. After it, the size is
    // the editor's own 234 × 516.
    EXPECT_FALSE(inst.shim.guiGetSize(&w, &h));
    EXPECT_EQ(w, 1000u);
    EXPECT_EQ(h, 800u);

    ASSERT_TRUE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(inst.shim.guiGetSize(&w, &h));
    EXPECT_EQ(w, 234u);
    EXPECT_EQ(h, 516u);

    // The parent is made exactly the editor's size, so the screenshot's dimensions can be checked
    // against it.
    X11HostWindow parent{int(w), int(h)};
    clap_window cw{CLAP_WINDOW_API_X11, {}};
    cw.x11 = parent.window();
    ASSERT_TRUE(inst.shim.guiSetParent(&cw));
    ASSERT_TRUE(inst.shim.guiShow());
    serve(inst);

    // Once shown, the host must hold at least one descriptor, every one registered for reading
    // only, and exactly one timer.
    EXPECT_TRUE(onlyReadRegistrations(inst.host));
    EXPECT_FALSE(inst.host.fds().empty());
    EXPECT_EQ(inst.host.timers().size(), 1u);

    // Waiting for the fill first makes the screenshot show a painted editor rather than the
    // window's black background.
    ASSERT_TRUE(waitForFill(parent, 4, 258));
    auto shot = parent.screenshot();
    const std::string path = std::string(DREVANI_UI_SCREENSHOT_DIR) + "/editor-zoom-100.png";
    ASSERT_TRUE(savePng(shot, path));

    // Reads the PNG back so the saved file is checked, not only the image in memory.
    auto back = loadPng(path);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), 234);
    EXPECT_EQ(back.getHeight(), 516);
    EXPECT_EQ(back.getPixelAt(4, 258), ui::kModuleFill);
    EXPECT_EQ(back.getPixelAt(4, 400), ui::kModuleFill);
    // The face's 2 px border: white at alpha 0.16 over the fill.
    auto edge = back.getPixelAt(0, 258);
    // The expected red is 0x17 + 232 × 0.16 ≈ 60, with 3 allowed either way for rounding in the
    // blend.
    EXPECT_NEAR(edge.getRed(), 0x17 + (255 - 0x17) * 0.16, 3);

    // Destroying must withdraw every descriptor and timer the shim registered with the host.
    inst.shim.guiDestroy();
    EXPECT_TRUE(inst.host.fds().empty());
    EXPECT_TRUE(inst.host.timers().empty());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(ShimWindowTest, ZoomChangeResizesTheEmbeddedWindow)
{
    Instance inst;
    X11HostWindow parent(234, 516);
    ASSERT_TRUE(inst.open(parent));
    serve(inst);
    // At zoom 1.5 the base 234 × 516 becomes 351 × 774, and the shim reports that as its size.
    inst.editor()->setZoomFactor(1.5f);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(inst.shim.guiGetSize(&w, &h));
    EXPECT_EQ(w, 351u);
    EXPECT_EQ(h, 774u);
    // The host follows by resizing its window. A fill at y = 700 lies below the old 516 height, so
    // it can only come from the enlarged editor.
    parent.resize(int(w), int(h));
    ASSERT_TRUE(waitForFill(parent, 4, 700));

    // A host size is taken as it comes; the editor keeps its zoom.
    EXPECT_TRUE(inst.shim.guiSetSize(400, 800));
    ASSERT_TRUE(inst.shim.guiGetSize(&w, &h));
    EXPECT_EQ(w, 400u);
    EXPECT_EQ(inst.editor()->getWidth(), 351);
    inst.shim.guiDestroy();
}

TEST_F(ShimWindowTest, DrainRunsFromTheHostLoopAndHandsOnlyTheLastDelayTimes)
{
    Instance inst;
    X11HostWindow parent(234, 516);
    ASSERT_TRUE(inst.open(parent));
    serve(inst);
    auto *e = inst.editor();
    ASSERT_TRUE(waitForFill(parent, 4, 258));

    // Two delay-time reports and then one parameter value, all queued before the editor's next
    // drain.
    AudioToUIMsg m;
    m.type = AudioToUIMsg::kDelayTimes;
    m.delayTimes[3] = 0.25f;
    inst.audioToUI->push(m);
    m.delayTimes[3] = 0.75f;
    inst.audioToUI->push(m);
    AudioToUIMsg v;
    v.type = AudioToUIMsg::kParamValue;
    v.paramId = 502;
    v.value = 0.33f;
    inst.audioToUI->push(v);

    // Nothing but the host's loop runs the editor's 16 ms timer.
    ASSERT_TRUE(pump.runUntil([&] { return inst.audioToUI->empty(); }, 2000));
    // The value reaches parameter 502 in the patch, while the two delay reports collapse into one
    // hand-on carrying the later 0.75.
    EXPECT_FLOAT_EQ(e->patch.paramMap.at(502)->value, 0.33f);
    EXPECT_EQ(e->mainPanel->delayReportsHandedOn, 1);
    EXPECT_FLOAT_EQ(e->mainPanel->lastDelayTimes[3], 0.75f);
    inst.shim.guiDestroy();
}

TEST_F(ShimWindowTest, OpenAndCloseFiftyTimes)
{
    Instance inst;
    X11HostWindow parent(234, 516);
    // One instance and one parent serve all rounds, so any registration, window or editor a round
    // leaves behind would show up in the next one.
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_TRUE(inst.open(parent)) << round;
        serve(inst);
        // Rounds 0, 10, 20, 30 and 40 run the loop for 60 and the other 45 rounds for 5, so most
        // closes follow the open almost at once.
        pump.runFor(round % 10 == 0 ? 60 : 5);
        inst.shim.guiDestroy();
        // Serving ends only after guiDestroy, and the next round calls serve again, so no round's
        // callbacks carry over into the next.
        pump.stopServing(inst.host);
        ASSERT_TRUE(inst.host.fds().empty()) << round;
        ASSERT_TRUE(inst.host.timers().empty()) << round;
    }
    EXPECT_EQ(inst.editorsMade, 50);
    EXPECT_EQ(errors.count(), 0) << errors.last();
    // Each editor said it opened and closed.
    int opens = 0, closes = 0;
    // Drains every message the fifty editors sent. A kEditorOpen with a non-zero paramId counts as
    // an open and one with zero as a close; the ternary picks which counter to increment.
    while (auto msg = inst.mainToAudio->pop())
        if (msg->type == MainToAudioMsg::kEditorOpen)
            (msg->paramId ? opens : closes)++;
    EXPECT_EQ(opens, 50);
    EXPECT_EQ(closes, 50);
}

TEST_F(ShimWindowTest, TwoInstancesCloseOneTheOtherKeepsUpdating)
{
    Instance a, b;
    // Each instance gets its own host and window. X11HostWindow places the second window beside
    // the first, so both fills can be read.
    X11HostWindow pa(234, 516), pb(234, 516);
    ASSERT_TRUE(a.open(pa));
    ASSERT_TRUE(b.open(pb));
    serve(a);
    serve(b);
    ASSERT_TRUE(waitForFill(pa, 4, 258));
    ASSERT_TRUE(waitForFill(pb, 4, 258));

    // Closing a must empty a's host only; b's descriptors stay registered.
    a.shim.guiDestroy();
    pump.stopServing(a.host);
    EXPECT_TRUE(a.host.fds().empty());
    EXPECT_TRUE(a.host.timers().empty());
    EXPECT_FALSE(b.host.fds().empty());

    AudioToUIMsg v;
    v.type = AudioToUIMsg::kParamValue;
    v.paramId = 504;
    v.value = 0.5f;
    b.audioToUI->push(v);
    ASSERT_TRUE(pump.runUntil([&] { return b.audioToUI->empty(); }, 2000));
    EXPECT_FLOAT_EQ(b.editor()->patch.paramMap.at(504)->value, 0.5f);

    // A host that stopped serving b's timer: the descriptors still run it.
    pump.stopServing(b.host);
    // b is served again with a timer callback that drops every timer event, so the next update
    // must arrive through the descriptor callbacks alone.
    pump.serve(
        b.host, [&b](int fd, uint32_t flags) { b.shim.onPosixFd(fd, flags); }, [](clap_id) {});
    v.value = 0.25f;
    b.audioToUI->push(v);
    ASSERT_TRUE(pump.runUntil([&] { return b.audioToUI->empty(); }, 2000));
    EXPECT_FLOAT_EQ(b.editor()->patch.paramMap.at(504)->value, 0.25f);

    // Reopening a in its old window, while b still runs, shows that closing it left nothing behind
    // that blocks a new editor.
    ASSERT_TRUE(a.open(pa));
    serve(a);
    ASSERT_TRUE(waitForFill(pa, 4, 258));
    a.shim.guiDestroy();
    b.shim.guiDestroy();
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(ShimWindowTest, ParentDestroyedBeforeDestroyRaisesNoXError)
{
    Instance inst;
    auto parent = std::make_unique<X11HostWindow>(234, 516);
    ASSERT_TRUE(inst.open(*parent));
    serve(inst);
    ASSERT_TRUE(waitForFill(*parent, 4, 258));
    // The parent's X window is destroyed while the editor is still embedded in it. The teardown
    // that follows must not raise an X error because of that.
    parent->destroyNow();
    inst.shim.guiDestroy();
    EXPECT_EQ(errors.count(), 0) << errors.last();
    EXPECT_TRUE(inst.host.fds().empty());
}

TEST_F(ShimWindowTest, SecondSetParentMovesTheEditor)
{
    Instance inst;
    X11HostWindow first(234, 516), second(234, 516);
    ASSERT_TRUE(inst.open(first));
    serve(inst);
    clap_window cw{CLAP_WINDOW_API_X11, {}};
    cw.x11 = second.window();
    // The shown editor is moved into second without being destroyed first, and the fill then has
    // to appear in the new window.
    ASSERT_TRUE(inst.shim.guiSetParent(&cw));
    EXPECT_TRUE(inst.shim.isEditorAttached());
    ASSERT_TRUE(waitForFill(second, 4, 258));
    inst.shim.guiDestroy();
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(ShimWindowTest, CallsOutOfPlaceAreRefused)
{
    Instance inst;
    // Only embedded X11 is offered. Floating, other window APIs and a null API are all refused,
    // and show or create called out of order fails without building an editor.
    EXPECT_TRUE(inst.shim.guiIsApiSupported(CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(inst.shim.guiIsApiSupported(CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(inst.shim.guiIsApiSupported(CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE(inst.shim.guiIsApiSupported(nullptr, false));
    EXPECT_FALSE(inst.shim.guiShow());
    EXPECT_FALSE(inst.shim.guiCreate(CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, true));

    ASSERT_TRUE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, false))
        << "a second create without destroy";
    EXPECT_FALSE(inst.shim.guiShow()) << "not attached yet";
    EXPECT_FALSE(inst.shim.isEditorAttached());
    clap_window bad{CLAP_WINDOW_API_COCOA, {}};
    EXPECT_FALSE(inst.shim.guiSetParent(&bad));
    EXPECT_FALSE(inst.shim.guiSetParent(nullptr));
    // Before attaching, a scale of 0 is refused and a scale of 2.0 is accepted.
    EXPECT_FALSE(inst.shim.guiSetScale(0.0));
    EXPECT_TRUE(inst.shim.guiSetScale(2.0));
    inst.shim.guiDestroy();
    // A second guiDestroy with nothing left to destroy must pass quietly, and editorsMade stays 1
    // because no refused create built an editor.
    inst.shim.guiDestroy();
    EXPECT_EQ(inst.editorsMade, 1);
}

TEST_F(ShimWindowTest, EditorInAPlainJuceWindow)
{
    // No host and no shim: the editor as a top-level JUCE window, its events
    // run by visiting JUCE's descriptors as a stand-alone loop would.
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto audioToUI = std::make_unique<ui::AudioToUIRing>();
    auto mainToAudio = std::make_unique<ui::MainToAudioRing>();
    // The null host pointer means this editor runs with no host at all.
    ui::PluginEditor e(*audioToUI, *mainToAudio, nullptr);
    e.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    e.setVisible(true);
    // Calls the callback of each descriptor JUCE has registered, about every 2 ms, until ms
    // milliseconds have passed on JUCE's millisecond counter.
    auto spin = [](int ms)
    {
        auto end = juce::Time::getMillisecondCounter() + juce::uint32(ms);
        while (juce::Time::getMillisecondCounter() < end)
        {
            for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
            juce::Thread::sleep(2);
        }
    };
    spin(100);
    ASSERT_TRUE(e.isShowing());

    AudioToUIMsg m;
    m.type = AudioToUIMsg::kDelayTimes;
    m.delayTimes[0] = 0.1f;
    audioToUI->push(m);
    m.delayTimes[0] = 0.9f;
    audioToUI->push(m);
    // idle() drains the ring directly, with no timer involved. The two delay reports again hand on
    // only the later 0.9.
    e.idle();
    EXPECT_EQ(e.mainPanel->delayReportsHandedOn, 1);
    EXPECT_FLOAT_EQ(e.mainPanel->lastDelayTimes[0], 0.9f);

    // A component snapshot checks the painted size and fill without reading pixels back from the X
    // server.
    auto snap = e.createComponentSnapshot(e.getLocalBounds());
    EXPECT_EQ(snap.getWidth(), 234);
    EXPECT_EQ(snap.getHeight(), 516);
    EXPECT_EQ(snap.getPixelAt(4, 258), ui::kModuleFill);
    e.removeFromDesktop();
}

TEST_F(ShimWindowTest, EditorThatCannotBeBuiltIsARefusedCreate)
{
    struct Failing : Instance
    {
        std::unique_ptr<juce::Component> createEditor() override
        {
            throw std::runtime_error("no editor");
        }
    } inst;
    // The throw becomes a refused create: no editor is kept, nothing is registered with the host,
    // and no JUCE MessageManager is left alive.
    EXPECT_FALSE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(inst.shim.getEditor(), nullptr);
    EXPECT_TRUE(inst.host.timers().empty());
    EXPECT_TRUE(inst.host.fds().empty());
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}

TEST_F(ShimWindowTest, HostWithoutEventLoopExtensionsGetsNoEditor)
{
    // Three hosts lacking what the shim needs: one with no extensions at all, one without the
    // posix-fd extension, and one with only a partial timer extension.
    for (auto opts : {testhost::HostOptions::noExtensions(),
                      []
                      {
                          testhost::HostOptions o;
                          o.withheldExtensions = {"clap.posix-fd-support"};
                          return o;
                      }(),
                      []
                      {
                          testhost::HostOptions o;
                          o.partialExtensions = {"clap.timer-support"};
                          return o;
                      }()})
    {
        Instance inst(opts);
        // Still offered, so a scanner sees an editor.
        EXPECT_TRUE(inst.shim.guiIsApiSupported(CLAP_WINDOW_API_X11, false));
        // Create is refused before any editor is built, leaving no timer, descriptor or
        // MessageManager behind.
        EXPECT_FALSE(inst.shim.guiCreate(CLAP_WINDOW_API_X11, false));
        EXPECT_EQ(inst.editorsMade, 0);
        EXPECT_TRUE(inst.host.timers().empty());
        EXPECT_TRUE(inst.host.fds().empty());
        EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    }
}

} // namespace
} // namespace kestrivale::drevani::uitest
