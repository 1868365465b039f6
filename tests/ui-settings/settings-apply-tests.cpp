// Settings text through the editor: every key present becomes an edit with
// begin and end gestures and one flush request; refused text changes and
// sends nothing; copy and paste go through the system clipboard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings-editor-fixture.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ::testing::ElementsAre;
using M = MainToAudioMsg;

// The text of a fresh patch: keys in parameter order, floats as their doubles to fifteen decimals
// (0.43f gives 0.430000007152557), lfoStyle and seed as integers, and amplitude as "1.0" since
// whole doubles keep one decimal.
constexpr const char *kDefaultText =
    R"({"kestrivale": "module-settings", "type": "reverbEffect", "version": 1, "params": {)"
    R"("mix": 0.430000007152557, "diffusionSize": 0.349999994039536, "diffusionAmount": 0.699999988079071, )"
    R"("delaySize": 0.019999999552965, "recycle": 0.699999988079071, "lfoAmplitude": 0.070000000298023, )"
    R"("lfoBaseSpeed": 0.829999983310699, "lfoVariation": 0.001000000047497, "lfoStyle": 0, "seed": 0, )"
    R"("amplitude": 1.0}})";

TEST_F(SettingsEditorTest, TextOfTheEditorsPatchIsTheDefaultText)
{
    // Exported from the editor's fresh patch, the text must match kDefaultText exactly, key order
    // and number forms included.
    EXPECT_EQ(ui::settingsTextOf(*editor).toStdString(), kDefaultText);
}

TEST_F(SettingsEditorTest, EachKeyPresentIsSentWithGesturesAndAFlush)
{
    int repaints = 0;
    // A repaint callback only for id 500, which is mix; seed, the other key sent, has none, so the
    // count must end at 1.
    editor->paramCallbacks[500] = [&] { ++repaints; };

    // There is no version key here, and the text is still accepted.
    ASSERT_TRUE(ui::applySettingsText(
        *editor, R"({"kestrivale": "module-settings", "type": "reverbEffect", )"
                 R"("params": {"mix": 0.5, "seed": 12345.7}})"));

    auto msgs = sent();
    ASSERT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture,
                                           M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_EQ(msgs[1].paramId, 500u);
    EXPECT_EQ(msgs[1].value, 0.5f);
    EXPECT_EQ(msgs[4].paramId, 509u);
    EXPECT_EQ(msgs[4].value, 12346.f) << "a stepped value is sent whole";
    // A flush after each key, asked with that key's three messages queued.
    EXPECT_THAT(host.flushes, ElementsAre(3u, 6u));
    EXPECT_EQ(editor->patch.drevaniNode.mix.value, 0.5f);
    EXPECT_EQ(editor->patch.drevaniNode.seed.value, 12346.f);
    // Keys absent from the text keep their values, so recycle stays at its default.
    EXPECT_EQ(editor->patch.drevaniNode.recycle.value, 0.7f);
    EXPECT_EQ(repaints, 1);
}

TEST_F(SettingsEditorTest, ExportThenImportResendsEveryParameterUnchanged)
{
    editor->patch.drevaniNode.diffusionSize.value = 0.125f;
    ASSERT_TRUE(ui::applySettingsText(*editor, ui::settingsTextOf(*editor)));
    auto msgs = sent();
    // Exported text carries every key, so each parameter is resent as begin, value and end.
    ASSERT_EQ(msgs.size(), 3 * kParamCount); // begin, value, end each
    auto params = editor->patch.drevaniNode.params();
    for (size_t i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ(msgs[3 * i + 1].type, M::kSetValue);
        // Ids run from 500 upward in the order of params().
        EXPECT_EQ(msgs[3 * i + 1].paramId, 500u + i);
        // The value sent is the one already held, including the 0.125 set directly above.
        EXPECT_EQ(msgs[3 * i + 1].value, params[i]->value);
    }
    EXPECT_EQ(host.flushes.size(), kParamCount);
}

TEST_F(SettingsEditorTest, RefusedOrNonFiniteInputChangesAndSendsNothing)
{
    // Prose that is not JSON, a type in the wrong case, and a text holding the string "inf" and
    // 1e300: each one is refused whole, so mix and seed keep their defaults.
    for (const char *text :
         {"Plain prose on the clipboard.",
          R"({"kestrivale": "module-settings", "type": "reverbeffect", "params": {"mix": 0.5}})",
          R"({"kestrivale": "module-settings", "type": "reverbEffect", )"
          R"("params": {"mix": "inf", "seed": 1e300}})"})
    {
        (void)ui::applySettingsText(*editor, text);
        EXPECT_TRUE(sent().empty()) << text;
        EXPECT_EQ(editor->patch.drevaniNode.mix.value, 0.43f);
        EXPECT_EQ(editor->patch.drevaniNode.seed.value, 0.f);
    }
    EXPECT_TRUE(host.flushes.empty());
}

TEST_F(SettingsEditorTest, CopyThenPasteMovesTheTextThroughTheClipboard)
{
    if (!haveDisplay())
        GTEST_SKIP() << "the clipboard needs an X server";

    // Set directly on the patch, so the copied text must carry lfoStyle as 1.
    editor->patch.drevaniNode.lfoStyle.value = 1.f;
    ui::copySettingsToClipboard(*editor);
    auto onClipboard = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_EQ(onClipboard, ui::settingsTextOf(*editor));

    // The type "Drevani Reverb" is accepted like "reverbEffect"; the lfoStyle string is sent as 0
    // although the patch holds 1.
    juce::SystemClipboard::copyTextToClipboard(
        R"({"kestrivale": "module-settings", "type": "Drevani Reverb", "params": {"lfoStyle": "parabol"}})");
    ui::pasteSettingsFromClipboard(*editor);
    auto msgs = sent();
    ASSERT_THAT(typesOf(msgs), ElementsAre(M::kBeginGesture, M::kSetValue, M::kEndGesture));
    EXPECT_EQ(msgs[1].paramId, 508u);
    EXPECT_EQ(msgs[1].value, 0.f);

    // A clipboard that would overflow the parser's stack is refused quietly.
    juce::SystemClipboard::copyTextToClipboard(juce::String::repeatedString("[", 200000));
    ui::pasteSettingsFromClipboard(*editor);
    juce::SystemClipboard::copyTextToClipboard("nothing to see");
    ui::pasteSettingsFromClipboard(*editor);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SettingsEditorTest, PastedNonNumbersResendThePresentValues)
{
    if (!haveDisplay())
        GTEST_SKIP() << "the clipboard needs an X server";

    // None of these values is a number, so each key present resends the value its parameter
    // already has: seed sends 0 and amplitude sends 1.
    juce::SystemClipboard::copyTextToClipboard(
        R"({"kestrivale": "module-settings", "type": "reverbEffect", )"
        R"("params": {"mix": [0.9], "recycle": true, "lfoStyle": {}, "seed": false, "amplitude": null}})");
    ui::pasteSettingsFromClipboard(*editor);
    std::vector<std::pair<uint32_t, float>> values;
    for (const auto &m : sent())
        if (m.type == M::kSetValue)
            values.emplace_back(m.paramId, m.value);
    EXPECT_THAT(values,
                ElementsAre(std::pair{500u, 0.43f}, std::pair{504u, 0.7f}, std::pair{508u, 0.f},
                            std::pair{509u, 0.f}, std::pair{510u, 1.f}));
    // Nothing changes on the patch either.
    EXPECT_EQ(editor->patch.drevaniNode.mix.value, 0.43f);
    EXPECT_EQ(editor->patch.drevaniNode.recycle.value, 0.7f);
}

} // namespace
} // namespace kestrivale::drevani::uitest
