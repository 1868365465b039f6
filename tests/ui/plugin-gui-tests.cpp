// The built plug-in's editor as a host sees it: loaded with dlopen, its GUI
// extension driven the way Linux hosts drive it, embedded in the host's X11
// window, with the host serving its timers and file descriptors. Needs an X
// server (the test runner starts Xvfb); skips without one.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <clap/ext/gui.h>

#include "support/plugin-id.h"
#include "support/temp-folder.h"
#include "testhost/test-host.h"

#include "engine/param-table.h"
#include "event-words.h"
#include "gui-pump.h"
#include "ui/face-layout.h"
#include "ui/palette.h"
#include "x-pointer.h"
#include "x-screen.h"
#include "x11-host-window.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using drevani_test::kPluginId;
using drevani_test::readFile;
using drevani_test::writeFile;

// One plug-in instance with its host, ready for GUI calls.
struct PluginUnderTest
{
    explicit PluginUnderTest(testhost::PluginModule &module, testhost::HostOptions opts = {})
        : host(std::move(opts))
    {
        std::string error;
        instance = testhost::PluginInstance::create(module, host, kPluginId, error);
        if (instance && instance->init())
            gui = static_cast<const clap_plugin_gui *>(
                instance->plugin()->get_extension(instance->plugin(), CLAP_EXT_GUI));
    }

    const clap_plugin *p() const { return instance->plugin(); }

    bool open(X11HostWindow &parent)
    {
        if (!gui->create(p(), CLAP_WINDOW_API_X11, false))
            return false;
        clap_window w{};
        w.api = CLAP_WINDOW_API_X11;
        w.x11 = parent.window();
        return gui->set_parent(p(), &w) && gui->show(p());
    }

    std::pair<uint32_t, uint32_t> size() const
    {
        uint32_t w = 0, h = 0;
        gui->get_size(p(), &w, &h);
        return {w, h};
    }

    // Runs a parameter flush as the host would and returns what came out.
    struct Flushed
    {
        std::vector<testhost::OutputGesture> gestures;
        std::vector<testhost::OutputParamValue> values;
    };
    Flushed flush()
    {
        testhost::InputEventList in;
        testhost::OutputEventList out;
        instance->flushParams(in, out);
        return {out.gestures(), out.paramValues()};
    }

    // A host that flushes only when asked: at each turn of its loop it
    // answers a pending request with a flush. The events go to `heard` in
    // their order, as "b500" (gesture begin), "e500" (end) and "v500=0.250".
    void flushIfRequested(std::vector<std::string> &heard)
    {
        if (!host.takeFlushRequest())
            return;
        testhost::InputEventList in;
        testhost::OutputEventList out;
        instance->flushParams(in, out);
        appendEventWords(out, heard);
    }

    void serveWith(GuiPump &pump)
    {
        pump.serve(
            host, [this](int fd, uint32_t flags) { host.fireFd(fd, flags); },
            [this](clap_id) { host.fireTimers(); });
    }

    testhost::Host host;
    std::unique_ptr<testhost::PluginInstance> instance;
    const clap_plugin_gui *gui{nullptr};
};

struct PluginGuiTest : ::testing::Test
{
    void SetUp() override
    {
        if (!haveXDisplay())
            GTEST_SKIP() << "no X server";
        // The plug-in keeps its user defaults below the home folder: give it
        // one of its own, so no test reads or writes the real one.
        if (const char *h = std::getenv("HOME"))
            oldHome = h;
        std::filesystem::create_directories(tmp.path() / "Documents");
        setenv("HOME", tmp.path().c_str(), 1);
        std::string error;
        module = testhost::PluginModule::load(testhost::builtPluginPath(), error);
        ASSERT_TRUE(module) << error;
    }
    void TearDown() override
    {
        if (!oldHome.empty())
            setenv("HOME", oldHome.c_str(), 1);
    }

    std::filesystem::path defaultsFile() const
    {
        return tmp.path() / "Documents" / "Kestrivale" / "DrevaniReverb" /
               "DrevaniReverbUserDefaults.xml";
    }

    bool waitForFill(X11HostWindow &w, int x, int y)
    {
        bool ok = pump.runUntil([&] { return w.pixel(x, y) == ui::kModuleFill; }, 3000);
        if (!ok)
            savePng(w.screenshot(), std::string(DREVANI_UI_SCREENSHOT_DIR) + "/failed-fill.png");
        return ok;
    }

    // Opens the plug-in's editor in `parent`, serves it on the pump and waits
    // until the face at the base size shows.
    bool showEditor(PluginUnderTest &plug, X11HostWindow &parent)
    {
        if (!plug.open(parent))
            return false;
        plug.serveWith(pump);
        return waitForFill(parent, 4, 258);
    }

    // The face as the editor lays it out at the default screen size.
    static ui::FaceLayout faceAt(int width, int height, float zoom)
    {
        return ui::layoutFace(width, height, zoom, 2, static_cast<int>(kParamCount));
    }

    XErrorCounter errors;
    drevani_test::TempFolder tmp{"drevani-gui-home"};
    std::string oldHome;
    std::unique_ptr<testhost::PluginModule> module;
    GuiPump pump;
};

TEST_F(PluginGuiTest, ScannerWithoutExtensionsSeesAnEditorButGetsNoWindow)
{
    PluginUnderTest plug(*module, testhost::HostOptions::noExtensions());
    ASSERT_NE(plug.gui, nullptr);
    EXPECT_TRUE(plug.gui->is_api_supported(plug.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(plug.gui->is_api_supported(plug.p(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(plug.gui->create(plug.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(plug.gui->show(plug.p()));
}

TEST_F(PluginGuiTest, OpensInTheHostWindowAtBaseSize)
{
    PluginUnderTest plug(*module);
    ASSERT_NE(plug.gui, nullptr);
    EXPECT_FALSE(plug.gui->show(plug.p())) << "no editor yet";
    ASSERT_TRUE(plug.gui->create(plug.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(plug.gui->show(plug.p())) << "not attached yet";
    EXPECT_TRUE(plug.gui->can_resize(plug.p()));
    auto [w, h] = plug.size();
    EXPECT_EQ(w, 234u);
    EXPECT_EQ(h, 516u);
    // Opening asked the host for a parameter flush.
    EXPECT_TRUE(plug.host.takeFlushRequest());

    X11HostWindow parent{int(w), int(h)};
    clap_window cw{CLAP_WINDOW_API_X11, {}};
    cw.x11 = parent.window();
    ASSERT_TRUE(plug.gui->set_parent(plug.p(), &cw));
    ASSERT_TRUE(plug.gui->show(plug.p()));
    plug.serveWith(pump);
    for (auto [fd, flags] : plug.host.fds())
        EXPECT_EQ(flags, uint32_t(CLAP_POSIX_FD_READ)) << fd;
    ASSERT_TRUE(waitForFill(parent, 4, 258));

    auto shot = parent.screenshot();
    const std::string path = std::string(DREVANI_UI_SCREENSHOT_DIR) + "/plugin-editor-zoom-100.png";
    ASSERT_TRUE(savePng(shot, path));
    auto back = loadPng(path);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getWidth(), 234);
    EXPECT_EQ(back.getHeight(), 516);
    EXPECT_EQ(back.getPixelAt(4, 258), ui::kModuleFill);

    plug.gui->destroy(plug.p());
    EXPECT_TRUE(plug.host.fds().empty());
    EXPECT_TRUE(plug.host.timers().empty());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(PluginGuiTest, StoredZoomSizesTheWindowAndEachShowRestoresIt)
{
    writeFile(defaultsFile(),
              "<?xml version=\"1.0\"?>\n<defaults version=\"1\">\n"
              "  <default key=\"zoomLevel\" value=\"150\" type=\"2\"/>\n</defaults>\n");
    PluginUnderTest plug(*module);
    ASSERT_TRUE(plug.gui->create(plug.p(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(plug.size(), std::make_pair(351u, 774u));

    X11HostWindow parent{351, 774};
    clap_window cw{CLAP_WINDOW_API_X11, {}};
    cw.x11 = parent.window();
    ASSERT_TRUE(plug.gui->set_parent(plug.p(), &cw));
    ASSERT_TRUE(plug.gui->show(plug.p()));
    plug.serveWith(pump);
    ASSERT_TRUE(waitForFill(parent, 4, 700));

    // The host makes its window larger without asking adjust_size first:
    // the editor keeps the largest zoom that fits (200 % is too tall), says
    // the host's size was not taken, and each show keeps it at that size.
    parent.resize(500, 900);
    EXPECT_FALSE(plug.gui->set_size(plug.p(), 500, 900));
    EXPECT_EQ(plug.size(), std::make_pair(351u, 774u));
    EXPECT_TRUE(plug.gui->show(plug.p()));
    ASSERT_TRUE(
        pump.runUntil([&] { return parent.pixel(450, 850) == juce::Colours::black; }, 3000));
    EXPECT_EQ(parent.pixel(4, 700), ui::kModuleFill);
    EXPECT_EQ(parent.pixel(4, 800), juce::Colours::black);
    plug.gui->destroy(plug.p());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

// The defaults file is shared by every instance: one nested beyond what the
// parser's stack takes would bring down every editor that opens. It is read
// as no file at all, and left as it is until the user changes a setting.
TEST_F(PluginGuiTest, DeeplyNestedDefaultsFileOpensWithDefaultsAndStaysUntouched)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string files[] = {
        deep,
        "<?xml version=\"1.0\"?>\n<defaults version=\"1\">\n"
        "  <default key=\"zoomLevel\" value=\"150\" type=\"2\"/>\n" +
            deep + "\n</defaults>\n",
    };
    for (const auto &file : files)
    {
        writeFile(defaultsFile(), file);
        PluginUnderTest plug(*module);
        X11HostWindow parent{234, 516};
        ASSERT_TRUE(plug.open(parent));
        EXPECT_EQ(plug.size(), std::make_pair(234u, 516u)) << "the default zoom";
        plug.serveWith(pump);
        ASSERT_TRUE(waitForFill(parent, 4, 258));
        plug.gui->destroy(plug.p());
        pump.stopServing(plug.host);
        EXPECT_EQ(readFile(defaultsFile()), file);
    }
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(PluginGuiTest, OpenAndCloseFiftyTimes)
{
    PluginUnderTest plug(*module);
    X11HostWindow parent{234, 516};
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_TRUE(plug.open(parent)) << round;
        plug.serveWith(pump);
        pump.runFor(round % 10 == 0 ? 60 : 5);
        plug.gui->destroy(plug.p());
        pump.stopServing(plug.host);
        ASSERT_TRUE(plug.host.fds().empty()) << round;
        ASSERT_TRUE(plug.host.timers().empty()) << round;
    }
    EXPECT_EQ(errors.count(), 0) << errors.last();
    EXPECT_TRUE(plug.instance->faults().empty());
}

TEST_F(PluginGuiTest, TwoInstancesCloseOneTheOtherKeepsUpdating)
{
    PluginUnderTest a(*module), b(*module);
    X11HostWindow pa{234, 516}, pb{234, 516};
    ASSERT_TRUE(showEditor(a, pa));
    ASSERT_TRUE(showEditor(b, pb));

    a.gui->destroy(a.p());
    pump.stopServing(a.host);
    EXPECT_TRUE(a.host.fds().empty());
    EXPECT_TRUE(a.host.timers().empty());

    // A state load makes the audio side report that the parameters changed;
    // b's editor, still draining on the host's loop, asks the host to rescan.
    auto state = b.instance->saveState();
    ASSERT_TRUE(state);
    ASSERT_TRUE(b.instance->loadState(*state));
    testhost::InputEventList in;
    testhost::OutputEventList out;
    b.instance->flushParams(in, out);
    const auto before = b.host.calls().count("params.rescan");
    EXPECT_TRUE(
        pump.runUntil([&] { return b.host.calls().count("params.rescan") > before; }, 3000));

    ASSERT_TRUE(showEditor(a, pa));
    a.gui->destroy(a.p());
    b.gui->destroy(b.p());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

TEST_F(PluginGuiTest, HostDestroysItsWindowFirst)
{
    PluginUnderTest plug(*module);
    auto parent = std::make_unique<X11HostWindow>(234, 516);
    ASSERT_TRUE(showEditor(plug, *parent));
    parent->destroyNow();
    pump.runFor(50);
    plug.gui->destroy(plug.p());
    EXPECT_EQ(errors.count(), 0) << errors.last();
    EXPECT_TRUE(plug.host.fds().empty());
}

// A host that resizes its window asks adjust_size, sizes its window to the
// answer and calls set_size with it: the editor zooms to that step and the
// whole face shows, the last slider included. The hints say the editor
// keeps its shape.
TEST_F(PluginGuiTest, FollowsTheHostsSizeInZoomSteps)
{
    PluginUnderTest plug(*module);
    X11HostWindow parent{234, 516};
    ASSERT_TRUE(showEditor(plug, parent));

    EXPECT_TRUE(plug.gui->can_resize(plug.p()));
    clap_gui_resize_hints hints{};
    ASSERT_TRUE(plug.gui->get_resize_hints(plug.p(), &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically &&
                hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 234u);
    EXPECT_EQ(hints.aspect_ratio_height, 516u);

    struct Case
    {
        uint32_t proposedW, proposedH, wantW, wantH;
        float zoom;
        const char *shot;
    };
    const Case cases[] = {
        {400, 300, 176, 387, .75f, "host-size-400x300"},
        {0, 0, 176, 387, .75f, nullptr},
        {5000, 5000, 468, 1032, 2.f, nullptr},
        {300, 700, 292, 645, 1.25f, "host-size-300x700"},
        {234, 516, 234, 516, 1.f, nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.proposedW) + " x " + std::to_string(c.proposedH));
        uint32_t w = c.proposedW, h = c.proposedH;
        ASSERT_TRUE(plug.gui->adjust_size(plug.p(), &w, &h));
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.wantW, c.wantH));
        parent.resize(int(w), int(h));
        EXPECT_TRUE(plug.gui->set_size(plug.p(), w, h));
        EXPECT_EQ(plug.size(), std::make_pair(w, h));
        if (c.shot == nullptr)
            continue;
        // The face's frame runs along all four edges of the host's window
        // (a face cut off would show a slider at the right or bottom edge),
        // and the last slider's bottom row is inside it; the slider's bar
        // may cover one of three points on that row, not all.
        const auto last = faceAt(int(w), int(h), c.zoom).sliders.back();
        ASSERT_LE(last.y + last.height, int(h));
        const auto wholeFaceShows = [&]
        {
            auto shot = parent.screenshot();
            const auto frame = shot.getPixelAt(0, int(h) / 2);
            if (frame == ui::kModuleFill || shot.getPixelAt(int(w) - 1, int(h) / 2) != frame ||
                shot.getPixelAt(int(w) / 2, int(h) - 1) != frame ||
                shot.getPixelAt(int(w) / 2, 0) != frame)
                return false;
            for (int quarter = 1; quarter <= 3; ++quarter)
                if (shot.getPixelAt(last.x + last.width * quarter / 4, last.y + last.height - 1) ==
                    ui::kFaceBg)
                    return true;
            return false;
        };
        EXPECT_TRUE(pump.runUntil(wholeFaceShows, 3000));
        auto shot = parent.screenshot();
        ASSERT_TRUE(savePng(shot, std::string(DREVANI_UI_SCREENSHOT_DIR) + "/plugin-editor-" +
                                      c.shot + ".png"));
        EXPECT_EQ(shot.getWidth(), int(w));
        EXPECT_EQ(shot.getHeight(), int(h));
    }
    // The host never heard a resize request for the sizes it set itself.
    EXPECT_TRUE(plug.host.resizeRequests().empty());
    plug.gui->destroy(plug.p());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

// The host closes the editor while the user drags Mix; the button comes up
// over the host's own window, where no editor sees it. Whether the
// windowing layer went down with the last editor and comes up again with the
// next, or another editor stays open throughout, the editor the pointer then
// crosses must see no button held: crossing a slider edits nothing.
TEST_F(PluginGuiTest, EditorClosedMidDragLeavesNoButtonHeld)
{
    XPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "no XTEST on this X server";
    const auto layout = faceAt(234, 516, 1.f);
    const auto &mix = layout.sliders[0];
    const auto &recycle = layout.sliders[4];

    for (bool otherEditorOpen : {false, true})
    {
        SCOPED_TRACE(otherEditorOpen ? "another editor stays open" : "the last editor closes");
        PluginUnderTest a(*module), b(*module);
        X11HostWindow pa{234, 516}, pb{234, 516};
        const auto at = [&](X11HostWindow &w, const ui::FaceRect &r, int dx)
        {
            const auto o = screenOrigin(w.window());
            pointer.moveTo(o.x + r.x + r.width / 2 + dx, o.y + r.y + r.height / 2);
            pump.runFor(30);
        };
        const auto openIn = [&](PluginUnderTest &plug, X11HostWindow &w)
        {
            ASSERT_TRUE(showEditor(plug, w));
            plug.flush();
        };

        if (otherEditorOpen)
            openIn(b, pb);
        openIn(a, pa);
        at(pa, mix, -40);
        pointer.press();
        pump.runFor(30);
        for (int dx = -30; dx <= 0; dx += 10)
            at(pa, mix, dx);
        auto dragged = a.flush();
        ASSERT_FALSE(dragged.gestures.empty()) << "the drag never reached the editor";
        EXPECT_EQ(dragged.gestures[0].paramId, 500u);
        EXPECT_TRUE(dragged.gestures[0].begin);
        EXPECT_FALSE(dragged.values.empty());

        a.gui->destroy(a.p());
        pump.stopServing(a.host);
        pointer.release();
        pump.runFor(30);
        // The drag's gesture is closed with the editor that held it.
        auto closed = a.flush();
        ASSERT_EQ(closed.gestures.size(), 1u);
        EXPECT_EQ(closed.gestures[0].paramId, 500u);
        EXPECT_FALSE(closed.gestures[0].begin);

        auto &next = otherEditorOpen ? b : a;
        auto &nextWindow = otherEditorOpen ? pb : pa;
        if (!otherEditorOpen)
            openIn(a, pa);
        for (int dx = -60; dx <= 60; dx += 15)
            at(nextWindow, recycle, dx);
        at(nextWindow, mix, 0);
        pump.runFor(60);
        auto moved = next.flush();
        EXPECT_TRUE(moved.gestures.empty())
            << moved.gestures.size() << " gestures, the first for " << moved.gestures[0].paramId;
        EXPECT_TRUE(moved.values.empty()) << moved.values.size() << " values";

        // That editor still takes a real drag, from press to release.
        at(nextWindow, recycle, 0);
        pointer.press();
        pump.runFor(30);
        at(nextWindow, recycle, 20);
        pointer.release();
        pump.runFor(30);
        auto drag = next.flush();
        ASSERT_EQ(drag.gestures.size(), 2u);
        EXPECT_EQ(drag.gestures[0].paramId, 504u);
        EXPECT_TRUE(drag.gestures[0].begin);
        EXPECT_EQ(drag.gestures[1].paramId, 504u);
        EXPECT_FALSE(drag.gestures[1].begin);
        EXPECT_FALSE(drag.values.empty());

        next.gui->destroy(next.p());
        pump.stopServing(next.host);
    }
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

// Mix's gestures as heard: every begin later ended, no end without a begin.
bool gesturesClosed(const std::vector<std::string> &heard)
{
    bool open = false, any = false;
    for (const auto &w : heard)
    {
        if (w == "b500")
        {
            if (open)
                return false;
            open = any = true;
        }
        else if (w == "e500")
        {
            if (!open)
                return false;
            open = false;
        }
    }
    return any && !open;
}

std::string joined(const std::vector<std::string> &words)
{
    std::string s;
    for (const auto &w : words)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// A host that never activates the plug-in, or keeps it active and never
// processes, hears of the editor's edits only in the flushes the plug-in asks
// for. Each gesture the editor begins on Mix must reach it ended: after a
// drag's release, a plain click, a typed value, and when the host closes the
// editor mid-drag (no editor is left to ask again later).
TEST_F(PluginGuiTest, EveryGestureReachesAHostThatFlushesOnlyWhenAsked)
{
    XPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "no XTEST on this X server";
    const auto mix = faceAt(234, 516, 1.f).sliders[0];

    enum class Edit
    {
        drag,
        click,
        typedValue,
        closedMidDrag
    };
    struct Case
    {
        Edit edit;
        const char *name;
    };
    const Case cases[] = {
        {Edit::drag, "drag and release"},
        {Edit::click, "plain click"},
        {Edit::typedValue, "typed value"},
        {Edit::closedMidDrag, "editor closed mid-drag"},
    };
    for (bool active : {false, true})
        for (const auto &c : cases)
        {
            SCOPED_TRACE(std::string(active ? "active, not processing: " : "never activated: ") +
                         c.name);
            PluginUnderTest plug(*module);
            if (active)
                ASSERT_TRUE(plug.instance->activate(48000.0));
            X11HostWindow parent{234, 516};
            ASSERT_TRUE(showEditor(plug, parent));

            std::vector<std::string> heard;
            const auto serve = [&](int ms)
            {
                pump.runUntil(
                    [&]
                    {
                        plug.flushIfRequested(heard);
                        return false;
                    },
                    ms);
            };
            const auto at = [&](int dx)
            {
                const auto o = screenOrigin(parent.window());
                pointer.moveTo(o.x + mix.x + mix.width / 2 + dx, o.y + mix.y + mix.height / 2);
                serve(30);
            };
            // What the opening asked for is heard before the edit starts.
            serve(60);
            heard.clear();

            switch (c.edit)
            {
            case Edit::drag:
            case Edit::closedMidDrag:
                at(-40);
                pointer.press();
                serve(30);
                for (int dx = -30; dx <= 0; dx += 10)
                    at(dx);
                if (c.edit == Edit::closedMidDrag)
                {
                    plug.gui->destroy(plug.p());
                    pump.stopServing(plug.host);
                }
                pointer.release();
                break;
            case Edit::click:
                at(0);
                pointer.press();
                serve(30);
                pointer.release();
                break;
            case Edit::typedValue:
                at(0);
                pointer.press();
                pointer.release();
                pointer.press();
                pointer.release();
                serve(100);
                pointer.tapKey(XK_2);
                pointer.tapKey(XK_5);
                pointer.tapKey(XK_Return);
                break;
            }
            const auto values = [&] {
                return std::count_if(heard.begin(), heard.end(),
                                     [](const auto &w) { return w[0] == 'v'; });
            };
            // A typed value comes after the gesture of the double-click's
            // first press; the other edits give values in one gesture.
            const bool ended = pump.runUntil(
                [&]
                {
                    plug.flushIfRequested(heard);
                    return gesturesClosed(heard) && (c.edit == Edit::click || values() > 0);
                },
                3000);
            EXPECT_TRUE(ended) << joined(heard);
            switch (c.edit)
            {
            case Edit::drag:
            case Edit::closedMidDrag:
                EXPECT_GT(values(), 0) << joined(heard);
                EXPECT_EQ(heard.front(), "b500") << joined(heard);
                break;
            case Edit::click:
                EXPECT_EQ(heard, (std::vector<std::string>{"b500", "e500"}));
                break;
            case Edit::typedValue:
                EXPECT_EQ(values(), 1) << joined(heard);
                EXPECT_NE(std::find(heard.begin(), heard.end(), "v500=0.250"), heard.end())
                    << joined(heard);
                break;
            }
            if (c.edit != Edit::closedMidDrag)
            {
                plug.gui->destroy(plug.p());
                pump.stopServing(plug.host);
            }
            plug.flushIfRequested(heard);
            EXPECT_TRUE(gesturesClosed(heard)) << joined(heard);
            EXPECT_TRUE(plug.instance->faults().empty());
        }
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

// Two instances with editors; the second editor's settings menu is open when
// the host destroys that editor, and the keyboard focus passes to the first
// editor's window, as on a desktop. The menu, a window of its own, goes with
// its editor, and the first editor goes on taking the user's drags.
TEST_F(PluginGuiTest, SettingsMenuClosesWithItsEditor)
{
    XPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "no XTEST on this X server";
    const auto layout = faceAt(234, 516, 1.f);
    PluginUnderTest a(*module), b(*module);
    X11HostWindow pa{234, 516}, pb{234, 516};
    ASSERT_TRUE(showEditor(a, pa));
    ASSERT_TRUE(showEditor(b, pb));
    a.flush();

    const auto shownBefore = viewableTopLevelWindows();
    const auto ob = screenOrigin(pb.window());
    pointer.moveTo(ob.x + layout.titleBar.x + layout.titleBar.width / 2,
                   ob.y + layout.titleBar.y + layout.titleBar.height / 2);
    pump.runFor(30);
    pointer.press(3);
    pump.runFor(30);
    pointer.release(3);
    unsigned long menu = 0;
    ASSERT_TRUE(pump.runUntil(
        [&]
        {
            for (auto w : viewableTopLevelWindows())
                if (std::find(shownBefore.begin(), shownBefore.end(), w) == shownBefore.end())
                    menu = w;
            return menu != 0;
        },
        3000))
        << "no menu window came up";
    pump.runFor(100);
    const std::string shots = DREVANI_UI_SCREENSHOT_DIR;
    ASSERT_TRUE(savePng(screenArea(0, 0, 1040, 700), shots + "/settings-menu-open.png"));

    b.gui->destroy(b.p());
    pump.stopServing(b.host);
    pa.focusEmbedded();
    const auto menuShown = [&]
    {
        auto now = viewableTopLevelWindows();
        return std::find(now.begin(), now.end(), menu) != now.end();
    };
    EXPECT_TRUE(pump.runUntil([&] { return !menuShown(); }, 3000))
        << "the menu stayed on screen without its editor";
    ASSERT_TRUE(savePng(screenArea(0, 0, 1040, 700), shots + "/settings-menu-editor-closed.png"));

    // The first editor takes a drag on Mix, from press to release.
    const auto oa = screenOrigin(pa.window());
    const auto &mix = layout.sliders[0];
    const auto atMix = [&](int dx)
    {
        pointer.moveTo(oa.x + mix.x + mix.width / 2 + dx, oa.y + mix.y + mix.height / 2);
        pump.runFor(30);
    };
    atMix(-20);
    pointer.press();
    pump.runFor(30);
    atMix(0);
    atMix(20);
    pointer.release();
    pump.runFor(60);
    auto drag = a.flush();
    ASSERT_EQ(drag.gestures.size(), 2u);
    EXPECT_TRUE(drag.gestures[0].begin);
    EXPECT_FALSE(drag.gestures[1].begin);
    EXPECT_EQ(drag.gestures[0].paramId, 500u);
    EXPECT_FALSE(drag.values.empty());

    a.gui->destroy(a.p());
    EXPECT_EQ(errors.count(), 0) << errors.last();
}

} // namespace
} // namespace kestrivale::drevani::uitest
