// Writing and reading the settings text against a Patch, without an editor:
// the exact default text, the header checks, the lenient reading of each
// member, and values that must never reach the patch.

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ui::readSettingsText;
using ui::SettingsEdit;
using ui::settingsTextFromPatch;

// The exact output for a default Patch. Float values are widened to double and printed with 15
// decimals (0.43f shows as 0.430000007152557), lfoStyle and seed are printed as integers, and
// amplitude 1 as 1.0.
constexpr const char *kDefaultText =
    R"({"kestrivale": "module-settings", "type": "reverbEffect", "version": 1, "params": {)"
    R"("mix": 0.430000007152557, "diffusionSize": 0.349999994039536, "diffusionAmount": 0.699999988079071, )"
    R"("delaySize": 0.019999999552965, "recycle": 0.699999988079071, "lfoAmplitude": 0.070000000298023, )"
    R"("lfoBaseSpeed": 0.829999983310699, "lfoVariation": 0.001000000047497, "lfoStyle": 0, "seed": 0, )"
    R"("amplitude": 1.0}})";

// A text with the header members and the given params body but no "version" member, which the
// header checks accept.
std::string withParams(const std::string &params, const std::string &type = "reverbEffect")
{
    return R"({"kestrivale": "module-settings", "type": ")" + type + R"(", "params": {)" + params +
           "}}";
}

// The single edit a text asks for, or an empty list.
std::map<uint32_t, float> editsOf(const std::string &text, const Patch &patch)
{
    // The map is keyed by id, so if a text names one id twice, only the last value stays.
    std::map<uint32_t, float> out;
    auto edits = readSettingsText(juce::String::fromUTF8(text.c_str()), patch);
    // A refused text fails the test here, so an empty map means the text was accepted with no
    // edits.
    EXPECT_TRUE(edits.has_value()) << text;
    if (edits)
        for (const auto &e : *edits)
            out[e.paramId] = e.value;
    return out;
}

TEST(SettingsText, DefaultPatchWritesTheExactOneLineText)
{
    Patch patch;
    auto text = settingsTextFromPatch(patch);
    EXPECT_EQ(text.toStdString(), kDefaultText);
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
}

// lfoStyle 0.5 becomes 1 and seed 12345.7 becomes 12346, while mix 5 and amplitude 0 are still
// written as floats with ".0".
TEST(SettingsText, IntegerKeysAreRoundedAndOtherNumbersKeepTheirFloat)
{
    Patch patch;
    patch.drevaniNode.lfoStyle.value = 0.5f; // halves go away from zero
    patch.drevaniNode.seed.value = 12345.7f;
    patch.drevaniNode.mix.value = 5.f;
    patch.drevaniNode.amplitude.value = 0.f;
    auto text = settingsTextFromPatch(patch).toStdString();
    EXPECT_NE(text.find(R"("lfoStyle": 1, "seed": 12346,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("mix": 5.0,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("amplitude": 0.0})"), std::string::npos) << text;
}

TEST(SettingsText, ExportThenImportAsksForEveryValueUnchanged)
{
    Patch source;
    auto params = source.drevaniNode.params();
    for (size_t i = 0; i < params.size(); ++i)
        params[i]->value = static_cast<float>(i) * 0.0625f + 0.01f;
    // lfoStyle and seed are written rounded, so they get whole values for the round trip to be
    // exact. 16777215 is 2^24 − 1, a whole number that float holds exactly.
    source.drevaniNode.lfoStyle.value = 1.f;
    source.drevaniNode.seed.value = 16777215.f;

    Patch target;
    auto edits = readSettingsText(settingsTextFromPatch(source), target);
    ASSERT_TRUE(edits.has_value());
    ASSERT_EQ(edits->size(), Patch::numParams);
    for (size_t i = 0; i < params.size(); ++i)
    {
        // Edits come back in parameter order, with ids counting up from 500.
        EXPECT_EQ((*edits)[i].paramId, 500u + i);
        EXPECT_EQ((*edits)[i].value, params[i]->value) << i;
    }
}

TEST(SettingsText, HeaderChecksDecideAcceptance)
{
    Patch patch;
    struct Case
    {
        std::string text;
        bool accepted;
    };
    // The type must match exactly, case included, though "Drevani Reverb" is also accepted. Any
    // version passes. params must be an object inside a top-level object, and the whole text must
    // parse.
    const std::vector<Case> cases{
        {withParams(R"("mix": 0.5)"), true},
        {withParams(R"("mix": 0.5)", "Drevani Reverb"), true},
        {withParams(R"("mix": 0.5)", "reverbeffect"), false},
        {withParams(R"("mix": 0.5)", "Reverb"), false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect", "version": 7, "params": {}})",
         true},
        {R"({"type": "reverbEffect", "params": {}})", false},
        {R"({"kestrivale": "settings", "type": "reverbEffect", "params": {}})", false},
        {R"({"kestrivale": "module-settings", "params": {}})", false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect"})", false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect", "params": [0.5]})", false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect", "params": "mix"})", false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect", "params": 3})", false},
        {R"([{"kestrivale": "module-settings", "type": "reverbEffect", "params": {}}])", false},
        {"Some prose that someone copied.", false},
        {"", false},
        {R"({"kestrivale": "module-settings", "type": "reverbEffect", "params": {"mix": 0.5})",
         false},
        // Laid out by another tool, with indentation and line breaks.
        {"{\n  \"kestrivale\" : \"module-settings\",\n\t\"type\": \"reverbEffect\",\r\n"
         "  \"params\": {\n    \"mix\": 0.5\n  }\n}\n",
         true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readSettingsText(juce::String::fromUTF8(c.text.c_str()), patch).has_value(),
                  c.accepted)
            << c.text;
}

TEST(SettingsText, MissingKeysAskForNothingAndOthersAreIgnored)
{
    Patch patch;
    // Keys match only in their exact case: "Mix" and "unknown" are skipped, so only mix (500) asks
    // for an edit.
    auto edits = editsOf(withParams(R"("mix": 0.5, "unknown": 3, "Mix": 0.9)"), patch);
    EXPECT_EQ(edits, (std::map<uint32_t, float>{{500, 0.5f}}));
    EXPECT_TRUE(editsOf(withParams(""), patch).empty());
}

TEST(SettingsText, MembersAreReadLeniently)
{
    Patch patch;
    // 0.3 is the present mix value, which members that hold no number send again.
    patch.drevaniNode.mix.value = 0.3f;
    struct Case
    {
        const char *member;
        uint32_t id;
        float value;
    };
    // Strings are trimmed and read for a leading number or a style name in any case; "fbm" gives 1
    // even under mix. A string with neither gives 0. Nothing is clamped, and a value too small for
    // float, such as 1e-50, becomes 0.
    const std::vector<Case> cases{
        {R"("lfoStyle": "  FBM ")", 508, 1.f},
        {R"("lfoStyle": "Parabol")", 508, 0.f},
        {R"("mix": "fbm")", 500, 1.f},
        {R"("mix": "0.25")", 500, 0.25f},
        {R"("mix": " 0.75 percent")", 500, 0.75f},
        {R"("mix": "loud")", 500, 0.f},
        // No number: the present value, sent again.
        {R"("mix": null)", 500, 0.3f},
        {R"("mix": true)", 500, 0.3f},
        {R"("mix": false)", 500, 0.3f},
        {R"("mix": [0.9])", 500, 0.3f},
        {R"("mix": [])", 500, 0.3f},
        {R"("mix": {})", 500, 0.3f},
        {R"("mix": {"v": 0.5})", 500, 0.3f},
        {R"("mix": 5)", 500, 5.f},             // no clamping
        {R"("seed": 12345.7)", 509, 12345.7f}, // made whole where it is applied
        {R"("lfoStyle": 3)", 508, 3.f},
        {R"("seed": 123456789012)", 509, 123456789012.f},
        {R"("mix": 1e-50)", 500, 0.f},
        {R"("mix": "1e-99999999999")", 500, 0.f},
        {R"("mix": -0.5)", 500, -0.5f},
    };
    for (const auto &c : cases)
    {
        auto edits = editsOf(withParams(c.member), patch);
        EXPECT_EQ(edits, (std::map<uint32_t, float>{{c.id, c.value}})) << c.member;
    }
}

TEST(SettingsText, NonFiniteOrOutOfFloatRangeValuesNeverReachThePatch)
{
    Patch patch;
    // 3.5e38 lies just past FLT_MAX (about 3.4028e38), so it is out of float range just like 1e39.
    const std::vector<std::string> members{
        R"("mix": "inf")",           R"("mix": "-INF")", R"("mix": "nan")",
        R"("mix": "NaN")",           R"("mix": 1e39)",   R"("mix": -1e39)",
        R"("mix": 1e400)",           R"("mix": "1e39")", R"("mix": "3.5e38")",
        R"("mix": "1e99999999999")", R"("seed": 1e300)", R"("lfoStyle": "-1e309")",
    };
    for (const auto &m : members)
        EXPECT_TRUE(editsOf(withParams(m), patch).empty()) << m;

    // The other keys of the same text still apply.
    auto edits = editsOf(
        withParams(R"("mix": "inf", "recycle": 0.5, "seed": 1e300, "amplitude": 0.25)"), patch);
    // Each bad member is dropped on its own: mix and seed go, while recycle (504) and amplitude
    // (510) remain.
    EXPECT_EQ(edits, (std::map<uint32_t, float>{{504, 0.5f}, {510, 0.25f}}));
    // Null re-sends the present value, but never a non-finite one.
    patch.drevaniNode.mix.value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(editsOf(withParams(R"("mix": null)"), patch).empty());
    // The largest float itself is a finite value and passes.
    EXPECT_EQ(editsOf(withParams(R"("seed": 3.4028234663852886e38)"), patch),
              (std::map<uint32_t, float>{{509, FLT_MAX}}));
}

TEST(SettingsText, TextsThatWouldBreakTheParserAreRefused)
{
    Patch patch;
    // 100000 nested brackets, used both as a member's value and as the whole text.
    std::string deep = std::string(100000, '[');
    auto inParams = withParams(R"("mix": )" + deep);
    EXPECT_FALSE(readSettingsText(juce::String::fromUTF8(inParams.c_str()), patch).has_value());
    EXPECT_FALSE(readSettingsText(juce::String(deep), patch).has_value());
    // Unlike "seed": 1e300 or "mix": "1e99999999999" above, which only drop their own key, these
    // two numbers refuse the whole text.
    EXPECT_FALSE(
        readSettingsText(withParams(R"("seed": 123456789012345678901234)"), patch).has_value());
    EXPECT_FALSE(readSettingsText(withParams(R"("mix": 1e12345678901)"), patch).has_value());
}

} // namespace
} // namespace kestrivale::drevani::uitest
