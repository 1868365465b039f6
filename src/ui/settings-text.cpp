#include "ui/settings-text.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "ui/json-input-guard.h"
#include "ui/json-number.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::ui
{

namespace
{
const Param *findParam(const Patch &patch, uint32_t id)
{
    auto it = patch.paramMap.find(id);
    return it == patch.paramMap.end() ? nullptr : it->second;
}

// A value that would not survive narrowing to float asks for no edit: a
// non-finite value in the patch would reach the audio side and the host.
std::optional<float> finiteFloat(double d)
{
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(FLT_MAX))
        return std::nullopt;
    return static_cast<float>(d);
}

// The value a member asks for, from the parameter's present value. Lenient
// on purpose: text written by hand or another tool may spell numbers as
// strings, and the style by its name. Anything else that is no number (null,
// true, false, an array, an object) carries no value, so the present one is
// sent again rather than whatever JUCE would make of it (1 for true, 0 for
// a list holding 0.9).
std::optional<float> memberValue(const juce::var &member, float present)
{
    if (member.isInt() || member.isInt64() || member.isDouble())
        return finiteFloat(static_cast<double>(member));
    if (member.isString())
    {
        auto s = member.toString().trim().toLowerCase();
        if (s == "parabol")
            return 0.f;
        if (s == "fbm")
            return 1.f;
        // The text's leading number as JUCE reads floats; no number gives 0.
        return finiteFloat(withBoundedExponent(s).getDoubleValue());
    }
    return finiteFloat(static_cast<double>(present));
}
} // namespace

juce::String settingsTextFromPatch(const Patch &patch)
{
    // Written by hand in the JSON writer's one-line form: ", " between
    // members, ": " after keys, nothing inside the braces.
    std::string out =
        R"({"kestrivale": "module-settings", "type": "reverbEffect", "version": 1, "params": {)";
    bool first = true;
    for (const auto &k : kSettingsKeys)
    {
        const auto *param = findParam(patch, k.paramId);
        if (param == nullptr)
            continue;
        if (!first)
            out += ", ";
        first = false;
        out += '"';
        out += k.key;
        out += "\": ";
        float v = param->value;
        out += k.integer ? jsonInteger(v) : jsonDouble(static_cast<double>(v));
    }
    out += "}}";
    return juce::String::fromUTF8(out.c_str(), static_cast<int>(out.size()));
}

std::optional<std::vector<SettingsEdit>> readSettingsText(const juce::String &text,
                                                          const Patch &patch)
{
    if (!isSafeForJsonParser(text))
        return std::nullopt;

    auto root = juce::JSON::parse(text);
    auto *object = root.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    if (object->getProperty("kestrivale").toString() != "module-settings")
        return std::nullopt;
    auto type = object->getProperty("type").toString();
    if (type != "reverbEffect" && type != "Drevani Reverb")
        return std::nullopt;

    auto paramsVar = object->getProperty("params");
    auto *values = paramsVar.getDynamicObject();
    if (values == nullptr)
        return std::nullopt;

    std::vector<SettingsEdit> edits;
    for (const auto &k : kSettingsKeys)
    {
        const auto *param = findParam(patch, k.paramId);
        juce::Identifier key(k.key);
        if (param == nullptr || !values->hasProperty(key))
            continue;
        if (auto v = memberValue(values->getProperty(key), param->value))
            edits.push_back({k.paramId, *v});
    }
    return edits;
}

juce::String settingsTextOf(const PluginEditor &editor)
{
    return settingsTextFromPatch(editor.patch);
}

bool applySettingsText(PluginEditor &editor, const juce::String &text)
{
    auto edits = readSettingsText(text, editor.patch);
    if (!edits)
        return false;
    for (const auto &e : *edits)
        editor.setAndSendParamValue(e.paramId, e.value, true, true);
    return true;
}

void copySettingsToClipboard(const PluginEditor &editor)
{
    juce::SystemClipboard::copyTextToClipboard(settingsTextOf(editor));
}

void pasteSettingsFromClipboard(PluginEditor &editor)
{
    // Prose or anything else on the clipboard is simply not settings text.
    (void)applySettingsText(editor, juce::SystemClipboard::getTextFromClipboard());
}

} // namespace kestrivale::drevani::ui
