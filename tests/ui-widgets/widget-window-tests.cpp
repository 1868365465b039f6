// The editor in a real desktop window (Xvfb): mouse, wheel, keys and the
// typed-in field go through JUCE's own event dispatch to the sliders, and
// the message sequences on the main-to-audio ring are checked whole. Also:
// the data binding, the settings menu from the title bar and the display,
// the face's layout by zoom and screen size, delay-time reports from a
// running engine, and a screenshot of the whole face.

#include <cmath>
#include <limits>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/plugininfra/patch-support/patch_base.h"

#include "engine/engine.h"
#include "ui/delay-plate.h"
#include "ui/drevani-face.h"
#include "ui/face-layout.h"
#include "widget-harness.h"

namespace kestrivale::drevani::widgettest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;
using M = MainToAudioMsg;
using juce::ModifierKeys;
// Quiet NaN fed in as a wheel delta, an audio-side report, a value to apply and a value to format,
// to check that none of them reaches the ring as a number.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Indices into both the patch's parameter list and the face's slider list; slider i is bound to
// parameter id 500 + i, so Mix is 500, Style 508 and Seed 509.
constexpr size_t kMix = 0, kDiffAmount = 2, kStyle = 8, kSeed = 9;

// Modifier sets for the pointer helpers; the button flags also pick which button a click or press
// uses, and key flags are combined with them through withFlags.
const ModifierKeys kLeft{ModifierKeys::leftButtonModifier};
const ModifierKeys kRight{ModifierKeys::rightButtonModifier};
const ModifierKeys kShift{ModifierKeys::shiftModifier};
const ModifierKeys kCtrl{ModifierKeys::ctrlModifier};
const ModifierKeys kAlt{ModifierKeys::altModifier};

// Each test gets a fresh harness whose editor is shown in a window, and a pointer that sends mouse
// events to it; mouse is declared after h, so it is constructed after the harness it uses.
struct WindowTest : ::testing::Test
{
    EditorHarness h{true};
    Pointer mouse{h};

    void SetUp() override
    {
        // When the harness could not reach an X server the test is skipped, not failed, so the
        // suite still passes on a machine without a display.
        if (!h.atomsPrimed)
            GTEST_SKIP() << "no X server: window tests need one (the test runner starts Xvfb)";
        // Mouse and key events go through the window, so the editor must be on screen before any
        // test sends them.
        ASSERT_TRUE(h.editor->isShowing());
    }

    ui::DrevaniSlider &slider(size_t entry) { return h.slider(entry); }
    // Tests write a parameter's value here directly to set a starting point without queuing
    // anything; sliders and params share the same index.
    Param &param(size_t entry) { return *h.editor->patch.drevaniNode.params()[entry]; }
    // A point in a slider, in editor coordinates, x in slider pixels.
    juce::Point<int> at(size_t entry, int x, int y = 18)
    {
        // Converts from the slider's own coordinates to the editor's, where the pointer helpers
        // aim; the default y of 18 is halfway down a 36-pixel slider at zoom one.
        return h.editor->getLocalPoint(&slider(entry), juce::Point<int>(x, y));
    }
    // Drains the ring, so each call returns only what was queued since the previous one; tests
    // also call it just to discard messages from setup steps.
    std::vector<M> sent() { return drain(*h.mainToAudio); }
};

TEST_F(WindowTest, FaceShowsTitleDisplayAndASliderPerParameterAtZoomOne)
{
    // At zoom one the editor is 234 by 516, and everything below sits in from a 6-pixel margin,
    // leaving a content width of 222.
    EXPECT_EQ(h.editor->getWidth(), 234);
    EXPECT_EQ(h.editor->getHeight(), 516);
    auto &face = *h.editor->mainPanel->face;
    EXPECT_EQ(face.titleBar.getBounds(), juce::Rectangle<int>(6, 6, 222, 28));
    // The display sits directly under the title bar, at 6 + 28 = 34, and is expected to be opaque.
    EXPECT_EQ(face.waterfall.getBounds(), juce::Rectangle<int>(6, 34, 222, 56));
    EXPECT_TRUE(face.waterfall.isOpaque());
    ASSERT_EQ(face.sliders.size(), kParamCount);
    for (size_t i = 0; i < kParamCount; ++i)
    {
        // Sliders start 2 pixels below the display's bottom (34 + 56 + 2 = 92) and repeat every 38
        // pixels, 36 high with a 2-pixel gap, so slider 2 is at y 168.
        EXPECT_EQ(face.sliders[i]->getBounds(),
                  juce::Rectangle<int>(6, 92 + static_cast<int>(i) * 38, 222, 36));
        // Slider i is tied to parameter id 500 + i, the id every message check below relies on.
        EXPECT_EQ(face.sliders[i]->data->paramId, 500 + i);
        // Only Mix carries a unit, "%", which its texts show, as in "25.00 %".
        EXPECT_EQ(face.sliders[i]->unit, i == 0 ? "%" : "");
    }
    // Style is drawn as two clickable cells; Seed, though whole-numbered, counts as no choices,
    // and its wheel steps by a percentage of its range like a continuous slider.
    EXPECT_EQ(face.sliders[kStyle]->choiceCount(), 2);
    EXPECT_EQ(face.sliders[kSeed]->choiceCount(), 0);
}

TEST_F(WindowTest, ZoomAndScreenSizeLayTheFaceOutAgain)
{
    // Zooming lays the face out again at once: 234 and 516 times 1.5 give 351 by 774, and the
    // title bar's 6, 6, 222, 28 scale to 9, 9, 333, 42.
    h.editor->setZoomFactor(1.5f);
    auto &face = *h.editor->mainPanel->face;
    // The expected slider rectangles come from the layout function itself with the same width,
    // height, zoom, screen size 2 and count, so only agreement with it is checked, through the
    // last slider.
    auto want = ui::layoutFace(351, 774, 1.5f, 2, static_cast<int>(kParamCount));
    EXPECT_EQ(face.getWidth(), 351);
    EXPECT_EQ(face.titleBar.getBounds(), juce::Rectangle<int>(9, 9, 333, 42));
    const auto &last = want.sliders[kParamCount - 1];
    EXPECT_EQ(face.sliders[kParamCount - 1]->getBounds(),
              juce::Rectangle<int>(last.x, last.y, last.width, last.height));
    // Back at zoom one, the screen size sets the display's height: 56 at size 2, 140 at size 5,
    // and 28 rather than nothing at size 0.
    h.editor->setZoomFactor(1.0f);
    h.editor->setScreenSize(5);
    EXPECT_EQ(face.waterfall.getHeight(), 140);
    // With the taller display the sliders start at 6 + 28 + 140 + 2 = 176 and shrink to 28 high to
    // fit the same window.
    EXPECT_EQ(face.sliders[0]->getBounds(), juce::Rectangle<int>(6, 176, 222, 28));
    h.editor->setScreenSize(0);
    EXPECT_EQ(face.waterfall.getHeight(), 28);
}

TEST_F(WindowTest, DragMovesRelativeToThePressInOneGesture)
{
    // Each position counts from the press point, not from the last move: the value is the start
    // plus (dx − dy) / 222. From 0, (111, 0) gives 0.5, (111, −111) gives 1, and (30, 30) gives 0
    // again.
    param(kMix).value = 0.f;
    auto p = at(kMix, 50);
    mouse.move(p, {});
    mouse.press(p, kLeft);
    mouse.drag(p + juce::Point<int>(111, 0));    // right half a width
    mouse.drag(p + juce::Point<int>(111, -111)); // and up half a width
    mouse.drag(p + juce::Point<int>(30, 30));    // right and down cancel
    mouse.release(p + juce::Point<int>(30, 30), {});
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kSetValue,
                                           M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(0.5f), FloatEq(1.f), FloatEq(0.f)));
    // The begin and end messages carry the parameter id too, not just the value messages.
    for (const auto &m : msgs)
        EXPECT_EQ(m.paramId, 500u);
    // Each value: one flush from the binding and one from the slider; the
    // begin and the end ask for one each.
    EXPECT_EQ(h.host.flushes.size(), 8u);
    // The release leaves the slider out of its gesture.
    EXPECT_FALSE(slider(kMix).inGesture);
}

TEST_F(WindowTest, DragBeyondTheRangeIsLimited)
{
    // From 0.5 at x 100, +400 pixels would reach about 2.3 and −600 would go below zero; the sent
    // values stop at 0.98 and 0, the limits the slider keeps for this parameter.
    param(kDiffAmount).value = 0.5f;
    auto p = at(kDiffAmount, 100);
    mouse.move(p, {});
    mouse.press(p, kLeft);
    mouse.drag(p + juce::Point<int>(400, 0));
    mouse.drag(p + juce::Point<int>(-600, 0));
    mouse.release(p, {});
    EXPECT_THAT(valuesOf(sent()), ElementsAre(FloatEq(0.98f), FloatEq(0.f)));
}

TEST_F(WindowTest, FineModifiersMidDragNeverJump)
{
    // A modifier pressed mid-drag shows at the next movement, which starts
    // the drag again from there: the value stays, then moves finer.
    param(kMix).value = 0.f;
    // Shift makes a move ten times finer and Ctrl+Shift a hundred times: after 0.5, the 1-pixel
    // Shift move restarts the drag and resends 0.5, 111 more pixels add 0.05 for 0.55, the 1-pixel
    // Ctrl+Shift move resends 0.55, and 111 more add 0.005 for 0.555.
    auto p = at(kMix, 20);
    auto shift = kLeft.withFlags(ModifierKeys::shiftModifier);
    auto finest = shift.withFlags(ModifierKeys::ctrlModifier);
    mouse.move(p, {});
    mouse.press(p, kLeft);
    mouse.drag(p + juce::Point<int>(111, 0));
    mouse.drag(p + juce::Point<int>(112, 0), shift);
    mouse.drag(p + juce::Point<int>(223, 0), shift);
    mouse.drag(p + juce::Point<int>(224, 0), finest);
    mouse.drag(p + juce::Point<int>(335, 0), finest);
    // Releasing back at the press point sends no value; only the drags move it.
    mouse.release(p, {});
    EXPECT_THAT(valuesOf(sent()), ElementsAre(FloatEq(0.5f), FloatEq(0.5f), FloatEq(0.55f),
                                              FloatEq(0.55f), FloatEq(0.555f)));
}

TEST_F(WindowTest, CtrlShiftPressDragsFinestAndCtrlClickResets)
{
    param(kMix).value = 0.f;
    auto p = at(kMix, 20);
    mouse.move(p, {});
    // Pressed with Ctrl+Shift from the start, a full 222-pixel move adds only 1/100, so 0 becomes
    // 0.01.
    auto finest = ModifierKeys(ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier);
    mouse.press(p, finest.withFlags(ModifierKeys::leftButtonModifier));
    mouse.drag(p + juce::Point<int>(222, 0), finest.withFlags(ModifierKeys::leftButtonModifier));
    mouse.release(p, finest);
    EXPECT_THAT(valuesOf(sent()), ElementsAre(FloatEq(0.01f)));

    // The pause keeps the next press from pairing with the previous click as a double click.
    mouse.pause();
    param(kMix).value = 0.9f;
    // Ctrl on a left press resets to the default, 0.43 for Mix, inside its own begin/end pair,
    // whatever the value was before.
    mouse.press(p, kCtrl.withFlags(ModifierKeys::leftButtonModifier));
    // No drag starts after a reset.
    mouse.drag(p + juce::Point<int>(100, 0), kCtrl.withFlags(ModifierKeys::leftButtonModifier));
    mouse.release(p, kCtrl);
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    // The 100-pixel move after the reset sends nothing more.
    EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(0.43f)));
    EXPECT_FLOAT_EQ(param(kMix).value, 0.43f);
}

TEST_F(WindowTest, PlainClickOnAContinuousSliderOnlyOpensAndClosesAGesture)
{
    // The right button does just what the left one does: the slider has no menu.
    // The begin and the end each ask the host for a flush once queued, so a
    // host that does not process hears of both.
    h.host.watch(h.mainToAudio);
    // Both buttons go through the same checks, with a pointer pause between rounds so the second
    // click is not counted as a double click.
    for (auto button : {kLeft, kRight})
    {
        mouse.pause();
        mouse.click(at(kMix, 60), {}, button);
        EXPECT_THAT(typesOf(sent()), ElementsAre(M::kBeginGesture, M::kEndGesture));
    }
    // No value was set, so Mix still holds its default of 0.43.
    EXPECT_FLOAT_EQ(param(kMix).value, 0.43f);
    // With the ring watched, each flush request records how many messages were queued at that
    // moment: 1 after the begin, 2 after the end, and the drain between rounds starts the count
    // over.
    EXPECT_THAT(h.host.flushes, ElementsAre(1u, 2u, 1u, 2u));
}

TEST_F(WindowTest, ClicksOnTheChoiceSliderPickTheCellUnderThePointer)
{
    struct Case
    {
        int x;
        float value;
    };
    // Two cells split the 222-pixel width at 111: x 110 is the last pixel of the first cell (value
    // 0) and x 111 the first of the second (value 1).
    for (auto c : {Case{50, 0.f}, Case{200, 1.f}, Case{110, 0.f}, Case{111, 1.f}})
    {
        mouse.pause();
        mouse.click(at(kStyle, c.x));
        auto msgs = sent();
        EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture))
            << "x " << c.x;
        EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(c.value))) << "x " << c.x;
    }
}

TEST_F(WindowTest, WheelStepsOnePercentInItsOwnGesture)
{
    // Each wheel event moves by a fixed step whatever the delta's size, and only its sign counts:
    // +0.25 gives +0.01 (0.51), −3 with Shift a tenth of that, −0.001 (0.509), and +1 with Alt
    // +0.01 (0.519).
    param(kMix).value = 0.5f;
    mouse.move(at(kMix, 60), {});
    mouse.wheel(at(kMix, 60), 0.25f);
    mouse.wheel(at(kMix, 60), -3.f, 0.f, kShift);
    mouse.wheel(at(kMix, 60), 1.f, 0.f, kAlt); // Alt does not stop the wheel
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture,
                                           M::kBeginGesture, M::kSetValue, M::kEndGesture,
                                           M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(0.51f), FloatEq(0.509f), FloatEq(0.519f)));

    // Seed: 1 % of 16777215 rounds to 167772; down at 0 stays 0.
    param(kSeed).value = 0.f;
    mouse.move(at(kSeed, 60), {});
    mouse.wheel(at(kSeed, 60), 1.f);
    EXPECT_THAT(valuesOf(sent()), ElementsAre(167772.f));
    param(kSeed).value = 0.f;
    mouse.wheel(at(kSeed, 60), -1.f);
    EXPECT_THAT(valuesOf(sent()), ElementsAre(0.f));

    // Mod(~)Style: 0.01 rounds back to the same value, still sent.
    mouse.move(at(kStyle, 60), {});
    mouse.wheel(at(kStyle, 60), 1.f);
    auto style = sent();
    EXPECT_THAT(typesOf(style), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(style), ElementsAre(0.f));
}

TEST_F(WindowTest, SidewaysOrNaNWheelChangesNothing)
{
    param(kMix).value = 0.5f;
    mouse.move(at(kMix, 60), {});
    // Sideways-only deltas and a NaN delta are all dropped before any gesture opens, so not even a
    // begin or a flush request goes out.
    mouse.wheel(at(kMix, 60), 0.f, 1.f);
    mouse.wheel(at(kMix, 60), 0.f, -1.f);
    mouse.wheel(at(kMix, 60), kNaN, 0.f);
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_EQ(h.host.flushes.size(), 0u);
    EXPECT_FLOAT_EQ(param(kMix).value, 0.5f);
}

TEST_F(WindowTest, WheelDuringADragKeepsTheDragsOneGesture)
{
    param(kMix).value = 0.f;
    auto p = at(kMix, 20);
    mouse.move(p, {});
    mouse.press(p, kLeft);
    // The wheel inside the drag sends its value without a begin or end of its own, and the drag's
    // later moves count from the stepped value: 0.5, then 0.51, then 0.51 + 22/222.
    mouse.drag(p + juce::Point<int>(111, 0)); // 0.5
    mouse.wheel(p + juce::Point<int>(111, 0), 1.f);
    EXPECT_TRUE(slider(kMix).inGesture);
    mouse.drag(p + juce::Point<int>(111 + 22, 0)); // on from the stepped value
    mouse.release(p + juce::Point<int>(133, 0), {});
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kSetValue,
                                           M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(msgs),
                ElementsAre(FloatEq(0.5f), FloatEq(0.51f), FloatEq(0.51f + 22.f / 222.f)));
}

TEST_F(WindowTest, ClosingTheEditorMidDragEndsTheGesture)
{
    auto p = at(kMix, 20);
    mouse.move(p, {});
    mouse.press(p, kLeft);
    mouse.drag(p + juce::Point<int>(10, 0));
    // The editor is destroyed while the button is still down, with the drag's gesture open.
    h.editor.reset();
    auto msgs = sent();
    int begins = 0, ends = 0;
    for (const auto &m : msgs)
        if (m.paramId == 500)
        {
            begins += m.type == M::kBeginGesture;
            ends += m.type == M::kEndGesture;
        }
    // Exactly one begin and one end for Mix, and the end is the last message on the ring, so
    // nothing at all follows it.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back().type, M::kEndGesture);
}

TEST_F(WindowTest, NaNValuesNeverReachTheRing)
{
    // A NaN report from the audio side lands in the editor's patch.
    AudioToUIMsg r;
    r.type = AudioToUIMsg::kParamValue;
    r.paramId = 500;
    r.value = kNaN;
    h.audioToUI->push(r);
    // The idle tick reads the report into the patch as it stands, so the parameter really holds
    // NaN while the slider's normalized value reads 0.
    h.editor->idle();
    EXPECT_TRUE(std::isnan(param(kMix).value.load()));
    EXPECT_FLOAT_EQ(slider(kMix).value01(), 0.f);
    // Painting runs with the NaN value in place before the inputs below are tried.
    h.pump(30); // paints the slider with it

    mouse.move(at(kMix, 60), {});
    // A wheel step from the NaN value and an applied NaN each send a value; both must be finite,
    // and the applied NaN goes out as 0.
    mouse.wheel(at(kMix, 60), 1.f);
    slider(kMix).applyValue(kNaN);
    auto values = valuesOf(sent());
    ASSERT_EQ(values.size(), 2u);
    for (float v : values)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(values[1], 0.f);
}

struct TypeInTest : WindowTest
{
    // Double-click on Mix: opens the field with the value text selected.
    juce::TextEditor &openField(size_t entry = kMix)
    {
        mouse.pause();
        mouse.click(at(entry, 60));
        mouse.click(at(entry, 60));
        // Pumping gives the field time to open and take focus before it is returned.
        h.pump(20);
        EXPECT_TRUE(slider(entry).isTypingIn());
        return *slider(entry).typeInField();
    }
    void type(const juce::String &text)
    {
        // Each character is sent as its own key press through the window's peer, as a keyboard
        // would send it, rather than being set on the field.
        for (auto c : text)
            h.peer()->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, c));
    }
    void press(int key)
    {
        // The pump after the key lets the slider act on it, for example by closing the field,
        // before the test checks.
        h.peer()->handleKeyPress(juce::KeyPress(key));
        h.pump(20);
    }
};

TEST_F(TypeInTest, DoubleClickOpensTheFieldWithTheValueSelected)
{
    param(kMix).value = 0.25f;
    auto &field = openField();
    // The first click of the pair opened and closed an empty gesture.
    EXPECT_THAT(typesOf(sent()), ElementsAre(M::kBeginGesture, M::kEndGesture));
    // The whole text, all 7 characters of "25.00 %", is selected, so typing replaces it.
    EXPECT_EQ(field.getText(), "25.00 %");
    EXPECT_EQ(field.getHighlightedRegion(), juce::Range<int>(0, 7));
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    // The field covers the slider's lower half: it starts at y 18 of the 36-pixel slider, is 18
    // high, and is 173 of its 222 pixels wide starting at x 7.
    EXPECT_EQ(field.getBounds(), juce::Rectangle<int>(7, 18, 173, 18));
}

TEST_F(TypeInTest, ReturnCommitsTheTypedValueInItsOwnGesture)
{
    openField();
    // Discards the empty gesture from the double click's first click, so only the commit is
    // checked.
    sent();
    // The typed text replaces the selected value, and 60 is read in the shown unit, percent,
    // giving 0.6.
    type("60");
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(slider(kMix).isTypingIn());
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(0.6f)));
    EXPECT_FLOAT_EQ(param(kMix).value, 0.6f);
}

TEST_F(TypeInTest, EmptyResetsUnreadableChangesNothingEscapeKeeps)
{
    param(kMix).value = 0.9f;
    // An empty field on Return resets Mix from 0.9 to its default of 0.43.
    openField().clear();
    sent();
    press(juce::KeyPress::returnKey);
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_THAT(valuesOf(msgs), ElementsAre(FloatEq(0.43f)));

    openField().setText("loud", false);
    sent();
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(slider(kMix).isTypingIn());
    // Unreadable text still opens and closes a gesture but sets nothing.
    EXPECT_THAT(typesOf(sent()), ElementsAre(M::kBeginGesture, M::kEndGesture));
    EXPECT_FLOAT_EQ(param(kMix).value, 0.43f);

    openField().setText("10", false);
    sent();
    press(juce::KeyPress::escapeKey);
    EXPECT_FALSE(slider(kMix).isTypingIn());
    // Escape closes the field without even a gesture.
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_FLOAT_EQ(param(kMix).value, 0.43f);
}

TEST_F(TypeInTest, LosingFocusCommits)
{
    auto &field = openField(kSeed);
    field.setText("1234", false);
    sent();
    // Taking focus away commits as Return does; Seed's text is read as the raw value 1234, not as
    // a fraction.
    field.giveAwayKeyboardFocus();
    h.pump(30);
    EXPECT_FALSE(slider(kSeed).isTypingIn());
    EXPECT_THAT(valuesOf(sent()), ElementsAre(1234.f));
}

TEST_F(TypeInTest, AClickElsewhereOnTheSliderCommitsFirst)
{
    auto &field = openField();
    field.setText("20", false);
    sent();
    mouse.pause();
    mouse.click(at(kMix, 150, 5)); // above the field, on the slider
    auto msgs = sent();
    // The commit's own gesture, then the click's empty one.
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture,
                                           M::kBeginGesture, M::kEndGesture));
    EXPECT_FLOAT_EQ(param(kMix).value, 0.2f);
}

TEST_F(TypeInTest, AltClicksDoNothing)
{
    // With Alt held on both clicks, neither the single click's gesture nor the double click's
    // field happens.
    mouse.pause();
    mouse.click(at(kMix, 60), kAlt);
    mouse.click(at(kMix, 60), kAlt);
    h.pump(20);
    EXPECT_FALSE(slider(kMix).isTypingIn());
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(TypeInTest, ResizeKeepsTheFieldInTheLowerHalf)
{
    openField();
    // With one more row the field still starts at 18 and takes the remaining 19 rows.
    slider(kMix).setSize(222, 37);
    EXPECT_EQ(slider(kMix).typeInField()->getBounds(), juce::Rectangle<int>(7, 18, 173, 19));
}

struct BindingTest : WindowTest
{
    // The binding each slider was given, used directly here without any mouse.
    ui::PatchContinuous &binding(size_t entry) { return *slider(entry).data; }
};

TEST_F(BindingTest, GuiWritesStoreQueueAndFlushWithoutGestures)
{
    auto &mix = binding(kMix);
    EXPECT_EQ(mix.getLabel(), "Mix");
    EXPECT_EQ(mix.getMin(), 0.f);
    EXPECT_EQ(mix.getMax(), 1.f);
    EXPECT_FLOAT_EQ(mix.getDefaultValue(), 0.43f);

    // Each write from the UI stores the value, queues a set-value message and asks the host to
    // flush, with no gesture around it.
    mix.setValueFromGUI(0.5f);
    mix.setValueFromGUI(0.5f); // the same value is sent all the same
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kSetValue, M::kSetValue));
    EXPECT_EQ(msgs[0].paramId, 500u);
    EXPECT_FLOAT_EQ(msgs[0].value, 0.5f);
    EXPECT_EQ(h.host.flushes.size(), 2u);
    EXPECT_FLOAT_EQ(param(kMix).value, 0.5f);

    // A write from the model only stores the value: nothing is queued and no flush is asked for.
    mix.setValueFromModel(0.2f);
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_EQ(h.host.flushes.size(), 2u);
    EXPECT_FLOAT_EQ(param(kMix).value, 0.2f);
}

TEST_F(BindingTest, TextsMatchTheHostsAndTypedTextIsRead)
{
    for (size_t i = 0; i < kParamCount; ++i)
    {
        auto &b = binding(i);
        char host[64];
        // The host's own text function, run on the editor's patch, gives the reference text each
        // binding must equal.
        ASSERT_TRUE(sst::plugininfra::patch_support::patchParamsValueToText(
            b.paramId, b.getValue(), host, sizeof(host), h.editor->patch));
        EXPECT_EQ(b.getValueAsString(), host) << b.getLabel();
        EXPECT_EQ(b.getValueAsString(), b.getValueAsStringFor(b.getValue()));
    }
    // Choice values show their names, so Style at 1 is "FBM", and a NaN value shows as "error".
    EXPECT_EQ(binding(kStyle).getValueAsStringFor(1.f), "FBM");
    EXPECT_EQ(binding(kMix).getValueAsStringFor(kNaN), "error");

    // Unreadable text and a choice name are both ignored, with nothing sent; "25" on Mix is read
    // as percent, 0.25.
    binding(kMix).setValueAsString("not a number");
    binding(kStyle).setValueAsString("FBM"); // value names are not read back
    EXPECT_THAT(sent(), IsEmpty());
    binding(kMix).setValueAsString("25");
    auto msgs = sent();
    EXPECT_THAT(typesOf(msgs), ElementsAre(M::kSetValue));
    EXPECT_FLOAT_EQ(msgs[0].value, 0.25f);
}

TEST_F(BindingTest, PolarityFromTheMetadata)
{
    using Md = sst::basic_blocks::params::ParamMetaData;
    auto &meta = param(kMix).meta;
    // The test edits the live metadata of the editor's patch, so it is copied first and restored
    // after each case, leaving each case one change away from the original.
    auto saved = meta;
    EXPECT_FALSE(binding(kMix).isBipolar());
    // A negative minimum makes the parameter bipolar unless the polarity is set to unipolar
    // positive; an explicit bipolar polarity makes it bipolar even with the original minimum.
    meta.minVal = -1.f;
    EXPECT_TRUE(binding(kMix).isBipolar());
    meta.polarity = Md::UNIPOLAR_POSITIVE;
    EXPECT_FALSE(binding(kMix).isBipolar());
    meta = saved;
    meta.polarity = Md::BIPOLAR;
    EXPECT_TRUE(binding(kMix).isBipolar());
    meta = saved;
}

TEST_F(BindingTest, AnUnknownIdEndsTheProcess)
{
    // The threadsafe style starts the test binary again to run the death statement, rather than
    // forking the process with the window's threads in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log line goes to standard output, which the death test does not see.
    EXPECT_DEATH(ui::PatchContinuous(*h.editor, 777), "");
}

TEST_F(WindowTest, TitleBarAndDisplayOpenTheSettingsMenuOnRightOrCtrlRelease)
{
    auto &face = *h.editor->mainPanel->face;
    // The title bar and the display each get the same four clicks, aimed at their centres.
    for (juce::Component *target : {static_cast<juce::Component *>(&face.titleBar),
                                    static_cast<juce::Component *>(&face.waterfall)})
    {
        auto p = centreOf(*target, *h.editor);
        struct Case
        {
            ModifierKeys keys, button;
            bool opens;
        };
        // Only a right click or a Ctrl+left click opens the menu; plain and Shift left clicks do
        // not.
        const Case cases[] = {
            {{}, kLeft, false},
            {kShift, kLeft, false},
            {{}, kRight, true},
            {kCtrl, kLeft, true},
        };
        for (const auto &c : cases)
        {
            mouse.pause();
            mouse.click(p, c.keys, c.button);
            // Asked at once: without a window manager the process never
            // counts as the foreground one, and JUCE soon hides the menu.
            EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), c.opens)
                << target->getName() << " flags "
                << (c.keys.getRawFlags() | c.button.getRawFlags());
            // Lets the dismissal and the click's events finish before the next case.
            h.pump(20);
        }
    }
    // Opening and closing the menu sends nothing to the audio side.
    EXPECT_THAT(sent(), IsEmpty());
}

// A null output queue for the engine's host events.
const clap_output_events *noEvents()
{
    // Static, so the returned pointer outlives each call; the push callback accepts every event
    // and keeps none, and the context is null.
    static clap_output_events out{nullptr, [](const clap_output_events *, const clap_event_header *)
                                  { return true; }};
    return &out;
}

struct EngineDisplayTest : ::testing::Test
{
    // The engine is made before the harness because members are initialized in declaration order,
    // and the harness is handed the addresses of the engine's two queues.
    std::unique_ptr<Engine> engine = []
    {
        auto e = std::make_unique<Engine>();
        e->setSampleRate(48000.0);
        return e;
    }();
    EditorHarness h{true, &engine->audioToUI, &engine->mainToAudio};

    void SetUp() override
    {
        if (!h.atomsPrimed)
            GTEST_SKIP() << "no X server: window tests need one (the test runner starts Xvfb)";
    }

    // Runs the engine for n blocks of quiet noise.
    void run(int blocks)
    {
        // Eight frames per block; left runs from −0.03 to 0.03 in 0.01 steps by sample index
        // modulo 7, and right is its negation.
        float l[8], r[8];
        const float *in[2] = {l, r};
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 8; ++i)
            {
                l[i] = 0.01f * static_cast<float>((b * 8 + i) % 7 - 3);
                r[i] = -l[i];
            }
            engine->process(noEvents(), in, 2, 8);
        }
    }
};

TEST_F(EngineDisplayTest, RunningEngineReportsBecomeFadingBars)
{
    // Plates are looked up by the queue's address, so releasing here and at the end keeps a plate
    // left from an earlier engine at the same address from being reused.
    ui::delayplate::releaseDelayPlate(&engine->audioToUI);
    run(1); // the engine takes the editor's open message
    // The first idle runs before any reports exist; after 200 more blocks the next idle draws the
    // reports into the plate.
    h.editor->idle();
    run(200);
    h.editor->idle();
    auto &plate = ui::delayplate::delayPlateFor(&engine->audioToUI);
    int lit = 0;
    // Counts the columns in the plate's top row that are brighter than half.
    for (int x = 0; x < plate.getWidth(); ++x)
        lit += plate.getPixelAt(x, 0).getBrightness() > 0.5f;
    // Fourteen bars of 4 full columns each, some maybe overlapping.
    EXPECT_GE(lit, 14);
    EXPECT_LE(lit, 14 * 8);

    // Without new reports the bars fade away report by report; a tick that
    // brings none changes nothing.
    auto before = plate.getPixelAt(0, 0);
    // An idle tick with no report waiting leaves even the first pixel as it was.
    h.editor->idle();
    EXPECT_EQ(plate.getPixelAt(0, 0), before);
    ui::delayplate::releaseDelayPlate(&engine->audioToUI);
}

TEST_F(EngineDisplayTest, ScreenshotOfTheWholeFace)
{
    ui::delayplate::releaseDelayPlate(&engine->audioToUI);
    run(1);
    // Six rounds of 100 blocks, each followed by an idle tick, give the display reports to draw.
    for (int i = 0; i < 6; ++i)
    {
        run(100);
        h.editor->idle();
    }
    // Show a few values off the defaults, and Mod(~)Style on its second cell.
    h.editor->setAndSendParamValue(508, 1.f, false, false);
    h.editor->setAndSendParamValue(509, 4242.f, false, false);
    // Pumping lets the face repaint with the new values before the snapshot.
    h.pump(50);
    auto shot = h.editor->createComponentSnapshot(h.editor->getLocalBounds());
    EXPECT_EQ(shot.getWidth(), 234);
    EXPECT_EQ(shot.getHeight(), 516);
    auto file = juce::File(DREVANI_WIDGET_SCREENSHOT_DIR).getChildFile("editor-face-zoom1.png");
    // A JUCE FileOutputStream writes after any existing content, so the old screenshot is deleted
    // first, or the new PNG would land after it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat png;
    EXPECT_TRUE(png.writeImageToStream(shot, out));
    ui::delayplate::releaseDelayPlate(&engine->audioToUI);
}

} // namespace
} // namespace kestrivale::drevani::widgettest
