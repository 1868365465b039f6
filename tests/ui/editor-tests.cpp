// The editor without a window: what it queues when it opens and closes, how
// a drain applies each report, edits with and without gestures, zoom and
// screen size with their user defaults, and the font.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/style/StyleSheet.h"

#include "support/fake-host.h"
#include "support/ring-readers.h"
#include "support/temp-folder.h"
#include "ui/editor-size.h"
#include "ui/plugin-editor.h"
#include "ui/sandbox-mono.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using drevani_test::drain;
using drevani_test::readFile;
using drevani_test::typesOf;
using drevani_test::writeFile;
using ::testing::ElementsAre;
using ui::PluginEditor;
using M = MainToAudioMsg;
using R = AudioToUIMsg;

// Fixed head of the user-defaults file. storeDefaults puts entries between it and the closing tag,
// and the screen-size test compares the whole written file against it, so its text must match what
// the editor writes, byte for byte.
constexpr const char *kHead = "<?xml version = \"1.0\" encoding = \"UTF-8\" ?>\n"
                              "<!-- User Defaults for DrevaniReverb -->\n"
                              "<defaults version=\"1\">\n";

// Each test gets its own JUCE GUI initialiser, temporary documents folder, pair of rings and fake
// host. Members are destroyed in reverse order, so the initialiser outlives everything declared
// after it.
struct EditorTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    drevani_test::TempDocuments tmp;
    // The editor takes both rings by reference, so they must outlive every editor a test opens;
    // editors are test locals and are destroyed first.
    std::unique_ptr<ui::AudioToUIRing> audioToUI = std::make_unique<ui::AudioToUIRing>();
    std::unique_ptr<ui::MainToAudioRing> mainToAudio = std::make_unique<ui::MainToAudioRing>();
    drevani_test::FakeHost host;

    // The main-to-audio ring is handed to the fake host before the editor is built. By default,
    // open() then drains what opening queued and forgets the flushes, so a test sees only what
    // happens after opening; pass false to inspect the opening traffic itself.
    std::unique_ptr<PluginEditor> open(bool clearRing = true)
    {
        host.watch(mainToAudio.get());
        auto e = std::make_unique<PluginEditor>(*audioToUI, *mainToAudio, host.clap());
        if (clearRing)
        {
            drain(*mainToAudio);
            host.flushes.clear();
        }
        return e;
    }

    // Nothing reaches the editor here; the message waits in the ring until the editor's idle()
    // drains it. The text pointer is stored as given, so it must stay valid until that idle()
    // call.
    void report(uint32_t type, uint32_t paramId = 0, float value = 0.f, const char *text = nullptr)
    {
        R m;
        m.type = type;
        m.paramId = paramId;
        m.value = value;
        m.text = text;
        audioToUI->push(m);
    }

    // Must be called before open(), because the editor reads its defaults while it is being built;
    // each entry line uses type 2.
    void storeDefaults(const std::string &entries)
    {
        writeFile(tmp.defaultsFile(), std::string(kHead) + entries + "</defaults>\n");
    }
};

TEST_F(EditorTest, OpeningQueuesRefreshOpenRefreshWithTwoFlushes)
{
    auto e = open(false);
    auto msgs = drain(*mainToAudio);
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kFullRefresh, M::kEditorOpen, M::kFullRefresh));
    // kEditorOpen with paramId 1 marks opening, while closing queues the same type with 0.
    EXPECT_EQ(msgs[1].paramId, 1u);
    // One flush after the first refresh, one after the last.
    EXPECT_THAT(host.flushes, ElementsAre(1u, 3u));
}

// Destroying the editor queues only the close message and asks the host for no flush.
TEST_F(EditorTest, ClosingQueuesEditorClosedWithoutAFlush)
{
    auto e = open();
    e.reset();
    auto msgs = drain(*mainToAudio);
    ASSERT_THAT(typesOf(msgs), ElementsAre(M::kEditorOpen));
    EXPECT_EQ(msgs[0].paramId, 0u);
    EXPECT_TRUE(host.flushes.empty());
}

// Without a file, the editor uses the base size 234 x 516 at zoom 1, screen size 2 and the dark
// built-in sheet, and reading defaults alone must not create the file.
TEST_F(EditorTest, WithoutADefaultsFileOpensAtBaseSizeDarkAndWritesNothing)
{
    auto e = open();
    EXPECT_EQ(e->getWidth(), 234);
    EXPECT_EQ(e->getHeight(), 516);
    EXPECT_FLOAT_EQ(e->zoomFactor, 1.0f);
    EXPECT_EQ(e->screenSize, 2);
    EXPECT_EQ(e->style(), sst::jucegui::style::StyleSheet::getBuiltInStyleSheet(
                              sst::jucegui::style::StyleSheet::DARK));
    // The look-and-feel in use is the one the editor's lookAndFeelManager owns.
    EXPECT_EQ(&e->getLookAndFeel(), e->lookAndFeelManager->lnf.get());
    EXPECT_EQ(e->getTitle(), "Drevani Reverb");
    EXPECT_FALSE(std::filesystem::exists(tmp.defaultsFile()));
    EXPECT_STREQ(e->patch.name, "Init");
}

// The stored zoom is in percent. Worked rows: 234 x 1.25 = 292.5 and 516 x 1.25 = 645; 0 and -40
// become 0.5 (117 x 258) and 100000 becomes 3.0 (702 x 1548). Screen sizes 0 and 9 become 1 and 5,
// so the held range is 1 to 5.
TEST_F(EditorTest, StoredDefaultsSetZoomScreenSizeAndSkin)
{
    struct Case
    {
        int zoomLevel, screenSize, light;
        float zoom;
        int width, height, screen;
    };
    const std::vector<Case> cases{
        {150, 2, 0, 1.5f, 351, 774, 2},
        {125, 3, 0, 1.25f, 292, 645, 3}, // 292.5 goes to the even 292
        {75, 0, 0, 0.75f, 176, 387, 1},  // 175.5 goes to the even 176
        {100, 9, 1, 1.0f, 234, 516, 5},
        // Hand-edited zooms are held to what setZoomFactor accepts.
        {0, 2, 0, 0.5f, 117, 258, 2},
        {-40, 2, 0, 0.5f, 117, 258, 2},
        {100000, 2, 0, 3.0f, 702, 1548, 2},
    };
    // Each pass overwrites the file and opens a new editor; the previous editor is destroyed when
    // its iteration ends.
    for (const auto &c : cases)
    {
        storeDefaults("  <default key=\"useLightSkin\" value=\"" + std::to_string(c.light) +
                      "\" type=\"2\"/>\n" + "  <default key=\"zoomLevel\" value=\"" +
                      std::to_string(c.zoomLevel) + "\" type=\"2\"/>\n" +
                      "  <default key=\"screenSize\" value=\"" + std::to_string(c.screenSize) +
                      "\" type=\"2\"/>\n");
        auto e = open();
        EXPECT_FLOAT_EQ(e->zoomFactor, c.zoom) << c.zoomLevel;
        EXPECT_EQ(e->getWidth(), c.width) << c.zoomLevel;
        EXPECT_EQ(e->getHeight(), c.height) << c.zoomLevel;
        EXPECT_EQ(e->screenSize, c.screen) << c.screenSize;
        auto want = c.light ? sst::jucegui::style::StyleSheet::LIGHT
                            : sst::jucegui::style::StyleSheet::DARK;
        EXPECT_EQ(e->style(), sst::jucegui::style::StyleSheet::getBuiltInStyleSheet(want));
        // The look-and-feel follows the same sheet as the editor.
        EXPECT_EQ(e->lookAndFeelManager->lnf->style(), e->style());
    }
}

// Each call clamps to 0.5 to 3.0, resizes, stores the zoom in percent and announces the clamped
// value. For example, 1.1 gives 234 x 1.1 = 257.4, rounded to 257, and 516 x 1.1 = 567.6, rounded
// to 568, and stores 110; 0.2 gives 0.5, which is 117 x 258 and stores 50.
TEST_F(EditorTest, ZoomIsClampedSizedStoredAndAnnounced)
{
    struct Case
    {
        float asked, zoom;
        int width, height, stored;
    };
    const std::vector<Case> cases{
        {0.2f, 0.5f, 117, 258, 50},   {4.0f, 3.0f, 702, 1548, 300}, {1.25f, 1.25f, 292, 645, 125},
        {0.75f, 0.75f, 176, 387, 75}, {1.1f, 1.1f, 257, 568, 110},
    };
    auto e = open();
    std::vector<float> announced;
    e->onZoomChanged = [&](float z) { announced.push_back(z); };
    for (const auto &c : cases)
    {
        e->setZoomFactor(c.asked);
        EXPECT_FLOAT_EQ(e->zoomFactor, c.zoom);
        EXPECT_EQ(e->getWidth(), c.width) << c.asked;
        EXPECT_EQ(e->getHeight(), c.height) << c.asked;
        EXPECT_EQ(e->defaultsProvider->getUserDefaultValue(ui::Defaults::zoomLevel, -1, true),
                  c.stored);
        ASSERT_FALSE(announced.empty());
        EXPECT_FLOAT_EQ(announced.back(), c.zoom);
    }
    // One announcement per call, clamped calls included.
    EXPECT_EQ(announced.size(), cases.size());

    // With no callback set, the resize and the stored value still happen.
    e->onZoomChanged = nullptr;
    e->setZoomFactor(1.5f);
    EXPECT_EQ(e->getWidth(), 351);
    EXPECT_EQ(e->defaultsProvider->getUserDefaultValue(ui::Defaults::zoomLevel, -1, true), 150);
    // Neither setter talks to the audio side.
    EXPECT_TRUE(drain(*mainToAudio).empty());
}

// Both setters write to the same file, so after a zoom of 0.75 and a screen size of 4 the file
// holds both entries.
TEST_F(EditorTest, ScreenSizeIsClampedAndStoredAndTheFileHoldsBoth)
{
    auto e = open();
    e->setZoomFactor(0.75f);
    e->setScreenSize(4);
    EXPECT_EQ(readFile(tmp.defaultsFile()),
              std::string(kHead) + "  <default key=\"zoomLevel\" value=\"75\" type=\"2\"/>\n"
                                   "  <default key=\"screenSize\" value=\"4\" type=\"2\"/>\n"
                                   "</defaults>\n");
    // Asked values are held to 1 to 5, and each clamped value is stored.
    for (auto [asked, got] : std::vector<std::pair<int, int>>{{0, 1}, {7, 5}, {-3, 1}, {3, 3}})
    {
        e->setScreenSize(asked);
        EXPECT_EQ(e->screenSize, got);
        EXPECT_EQ(e->defaultsProvider->getUserDefaultValue(ui::Defaults::screenSize, -1, true),
                  got);
    }
    // The next editor starts from them.
    e.reset();
    // The new editor reads what was stored: zoom 0.75 gives width 176, and screen size 3.
    auto next = open();
    EXPECT_EQ(next->screenSize, 3);
    EXPECT_EQ(next->getWidth(), 176);
}

// An idle pass over an empty ring queues nothing, asks for no flush and calls no parameter
// callback.
TEST_F(EditorTest, EmptyTickDoesNothing)
{
    auto e = open();
    int repaints = 0;
    e->paramCallbacks[500] = [&] { ++repaints; };
    e->idle();
    EXPECT_TRUE(drain(*mainToAudio).empty());
    EXPECT_TRUE(host.flushes.empty());
    EXPECT_EQ(repaints, 0);
}

// Reports take effect only when idle() drains them. A value report sets the patch value and calls
// that id's callback once, a nonzero changed flag (7) sets dirty and 0 clears it, and a
// sample-rate report is accepted. None of them answers toward the audio side.
TEST_F(EditorTest, ReportsChangeTheEditorsPatchAndNeverGoBack)
{
    auto e = open();
    int repaints505 = 0;
    e->paramCallbacks[505] = [&] { ++repaints505; };

    report(R::kParamValue, 505, 0.25f);
    report(R::kChangedFlag, 7);
    report(R::kSampleRate, 0, 96000.f);
    e->idle();
    EXPECT_FLOAT_EQ(e->patch.paramMap.at(505)->value, 0.25f);
    EXPECT_EQ(repaints505, 1);
    EXPECT_TRUE(e->patch.dirty);

    report(R::kChangedFlag, 0);
    e->idle();
    EXPECT_FALSE(e->patch.dirty);

    EXPECT_TRUE(drain(*mainToAudio).empty());
    EXPECT_TRUE(host.flushes.empty());
}

// A 300-byte name is cut to 255 bytes, with the terminator at index 255; a null text leaves an
// empty name.
TEST_F(EditorTest, NameReportKeepsAtMost255Bytes)
{
    auto e = open();
    std::string longName(300, 'n');
    report(R::kPatchName, 0, 0.f, longName.c_str());
    e->idle();
    EXPECT_EQ(std::strlen(e->patch.name), 255u);
    EXPECT_EQ(e->patch.name[255], '\0');

    report(R::kPatchName, 0, 0.f, "Hall");
    e->idle();
    EXPECT_STREQ(e->patch.name, "Hall");
    // Every byte after the name is cleared, not only the terminator.
    EXPECT_EQ(e->patch.name[200], '\0');

    report(R::kPatchName, 0, 0.f, nullptr);
    e->idle();
    EXPECT_STREQ(e->patch.name, "");
}

// The drain asks the host to rescan values and text together, then asks for exactly one flush.
TEST_F(EditorTest, ParamsChangedAsksTheHostToRescanThenFlush)
{
    auto e = open();
    report(R::kParamsChanged);
    e->idle();
    EXPECT_THAT(host.rescans,
                ElementsAre(uint32_t(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT)));
    EXPECT_EQ(host.flushes.size(), 1u);
}

// The bare host has no params extension, and opening queries for it twice. A missing answer is not
// kept: the drained report and requestParamsFlush each query again and do nothing. A host that has
// the extension is queried once and then remembered.
TEST_F(EditorTest, HostWithoutParamsGetsNothingAndIsAskedAgain)
{
    drevani_test::FakeHost bare(false);
    auto e = std::make_unique<PluginEditor>(*audioToUI, *mainToAudio, bare.clap());
    const int afterOpen = bare.extensionQueries;
    EXPECT_EQ(afterOpen, 2);
    report(R::kParamsChanged);
    e->idle();
    e->requestParamsFlush();
    EXPECT_EQ(bare.extensionQueries, afterOpen + 2);
    EXPECT_TRUE(bare.rescans.empty());
    EXPECT_TRUE(bare.flushes.empty());

    // A host that has it is asked once and remembered.
    auto f = open();
    const int q = host.extensionQueries;
    f->requestParamsFlush();
    f->requestParamsFlush();
    EXPECT_EQ(host.extensionQueries, q);
}

// Type 6 is unknown, so it is logged with the source file and line and skipped; the value report
// behind it is still applied.
TEST_F(EditorTest, UnknownReportIsLoggedAndTheDrainGoesOn)
{
    auto e = open();
    report(6);
    report(R::kParamValue, 500, 0.9f);
    // Capture starts just before idle() so the regex sees only the drain's output.
    testing::internal::CaptureStdout();
    e->idle();
    EXPECT_THAT(
        testing::internal::GetCapturedStdout(),
        ::testing::MatchesRegex("src/ui/plugin-editor\\.cpp:[0-9]+ Ignored patch message 6\n"));
    EXPECT_FLOAT_EQ(e->patch.paramMap.at(500)->value, 0.9f);
}

// The editor has no window and is not showing, so delay-time reports are not handed on to the main
// panel.
TEST_F(EditorTest, DelayTimesAreDroppedWhileNotShowing)
{
    auto e = open();
    R m;
    m.type = R::kDelayTimes;
    m.delayTimes[0] = 0.5f;
    audioToUI->push(m);
    e->idle();
    EXPECT_EQ(e->mainPanel->delayReportsHandedOn, 0);
}

// The patch value and the repaint callback are updated whatever the flags are. With send set, the
// message goes out, wrapped in begin and end when gesture is set, followed by one flush. Without
// send, nothing is queued and no flush is asked for.
TEST_F(EditorTest, SetAndSendQueuesByGestureAndSendFlags)
{
    struct Case
    {
        bool send, gesture;
        std::vector<uint32_t> types;
        size_t flushes;
    };
    const std::vector<Case> cases{
        {true, true, {M::kBeginGesture, M::kSetValue, M::kEndGesture}, 1},
        {true, false, {M::kSetValue}, 1},
        {false, true, {}, 0},
        {false, false, {}, 0},
    };
    auto e = open();
    int repaints = 0;
    e->paramCallbacks[503] = [&] { ++repaints; };
    float v = 0.1f;
    for (const auto &c : cases)
    {
        host.flushes.clear();
        repaints = 0;
        // v takes a new value each pass (0.2, 0.3, 0.4, 0.5), so a stale value would fail the
        // checks.
        v += 0.1f;
        e->setAndSendParamValue(503, v, c.send, c.gesture);
        auto msgs = drain(*mainToAudio);
        EXPECT_EQ(typesOf(msgs), c.types);
        for (const auto &m : msgs)
        {
            EXPECT_EQ(m.paramId, 503u);
            EXPECT_EQ(m.text, nullptr);
            if (m.type == M::kSetValue)
            {
                EXPECT_FLOAT_EQ(m.value, v);
            }
        }
        EXPECT_EQ(host.flushes.size(), c.flushes);
        EXPECT_FLOAT_EQ(e->patch.paramMap.at(503)->value, v);
        EXPECT_EQ(repaints, 1);
    }
    // An id the patch does not hold is dropped whole.
    e->setAndSendParamValue(42, 1.f, true, true);
    EXPECT_TRUE(drain(*mainToAudio).empty());
}

// keyPressed returns false for each key tried, so each one is left unhandled.
TEST_F(EditorTest, KeysAreNeverConsumed)
{
    auto e = open();
    for (auto key :
         {juce::KeyPress(juce::KeyPress::spaceKey), juce::KeyPress('a'),
          juce::KeyPress(juce::KeyPress::escapeKey), juce::KeyPress(juce::KeyPress::tabKey)})
        EXPECT_FALSE(e->keyPressed(key));
}

// Exact halves go to the even neighbour, -2.5 included; other values round to nearest. An
// overflowing input saturates to INT_MAX and NaN gives 0. 234 x 1.5 and 516 x 1.5 give 351 x 774.
TEST_F(EditorTest, EditorSizeRoundsHalvesToEven)
{
    EXPECT_EQ(ui::roundHalfEven(292.5), 292);
    EXPECT_EQ(ui::roundHalfEven(175.5), 176);
    EXPECT_EQ(ui::roundHalfEven(4.5), 4);
    EXPECT_EQ(ui::roundHalfEven(7.5), 8);
    EXPECT_EQ(ui::roundHalfEven(-2.5), -2);
    EXPECT_EQ(ui::roundHalfEven(257.4), 257);
    EXPECT_EQ(ui::roundHalfEven(567.6), 568);
    EXPECT_EQ(ui::roundHalfEven(1e300), INT_MAX);
    EXPECT_EQ(ui::roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(ui::editorSizeFor(1.5f), std::make_pair(351, 774));
}

TEST_F(EditorTest, HostSizesSnapToTheLargestZoomThatFits)
{
    struct Case
    {
        uint32_t width, height;
        float currentZoom, want;
    };
    const Case cases[] = {
        {234, 516, 1.f, 1.f},   // the editor's own size
        {400, 300, 1.f, 0.75f}, // nothing fits: the smallest step
        {0, 0, 1.f, 0.75f},     //
        {5000, 5000, 1.f, 2.f}, // the largest step
        {500, 900, 1.f, 1.5f},  // 200 % is too tall
        {351, 774, 1.f, 1.5f},  // exactly a step
        {350, 774, 1.f, 1.25f}, // one pixel short of it
        {702, 1548, 3.f, 3.f},  // a zoom outside the steps stays while it fits
        {702, 1547, 3.f, 2.f},  //
        {117, 258, .5f, .5f},   //
        {5000, 5000, 9.f, 3.f}, // the current zoom counts within the editor's range only
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::zoomToFit(c.width, c.height, c.currentZoom), c.want)
            << c.width << " x " << c.height << " at " << c.currentZoom;
}

// The tooltip takes its title from the label and shows the value to three decimals; it is sized
// but left hidden.
TEST_F(EditorTest, TooltipHoldsTheLastEditedValue)
{
    // A stand-alone value with a fixed label and value; its setters ignore their input.
    struct Value : sst::jucegui::data::Continuous
    {
        std::string getLabel() const override { return "Mix"; }
        float getValue() const override { return 0.5f; }
        void setValueFromGUI(const float &) override {}
        void setValueFromModel(const float &) override {}
    } value;
    auto e = open();
    e->updateTooltip(&value);
    EXPECT_EQ(e->toolTip->getTitle(), "Mix");
    EXPECT_THAT(e->toolTip->getData(), ElementsAre("0.500"));
    EXPECT_GT(e->toolTip->getWidth(), 0);
    EXPECT_FALSE(e->toolTip->isVisible());
}

// The font keeps the requested height, is neither bold nor italic, and uses the face that
// sandboxMonoTypefaceName reports. Equal widths for iiii and MMMM show that the face is
// monospaced.
TEST_F(EditorTest, MonospacedFont)
{
    EXPECT_THAT(ui::sandboxMonoPreferences(),
                ElementsAre("Cascadia Mono", "Cascadia Code", "Consolas", "Courier New"));
    auto f = ui::sandboxMono(18.f);
    EXPECT_FLOAT_EQ(f.getHeight(), 18.f);
    EXPECT_FALSE(f.isBold());
    EXPECT_FALSE(f.isItalic());
    EXPECT_EQ(f.getTypefaceName(), ui::sandboxMonoTypefaceName());
    // Whichever face it found, every glyph is as wide as every other.
    EXPECT_GT(f.getStringWidthFloat("iiii"), 0.f);
    EXPECT_FLOAT_EQ(f.getStringWidthFloat("iiii"), f.getStringWidthFloat("MMMM"));
}

} // namespace
} // namespace kestrivale::drevani::uitest
