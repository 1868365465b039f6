#pragma once

// The settings text: the eleven parameter values as one JSON object on one
// line, moved by the user through the clipboard and "*.json" files. Only the
// values travel; the patch name and changed flag never do.
//
// Threads: message thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/param-table.h"
#include "engine/patch.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

// One member of "params": its key, its parameter and how it is written.
struct SettingsKey
{
    const char *key;
    uint32_t paramId;
    bool integer; // stored as a whole number, written as a JSON integer
};

// In node order (mix first, amplitude last): the order they are written in
// and applied in.
inline constexpr auto kSettingsKeys = []
{
    std::array<SettingsKey, kParamCount> keys{};
    for (size_t i = 0; i < kParamCount; ++i)
        keys[i] = {kParamTable[i].key, kParamTable[i].id, holdsWholeNumbers(kParamTable[i].format)};
    return keys;
}();

// One value an accepted text asks for.
struct SettingsEdit
{
    uint32_t paramId;
    float value;
};

// The settings text of a patch.
juce::String settingsTextFromPatch(const Patch &patch);

// Reads a settings text against the present values of `patch`: the edits it
// asks for in node order, or nothing when the text is refused (not a JSON
// object, wrong "kestrivale" or "type", "params" not an object, or a text
// the parser must not see). Keys that are missing, or whose value is not a
// finite float, ask for no edit.
std::optional<std::vector<SettingsEdit>> readSettingsText(const juce::String &text,
                                                          const Patch &patch);

// The editor's settings operations.
juce::String settingsTextOf(const PluginEditor &editor);
// Applies every edit as an editor edit with begin and end gestures; false
// when the text was refused, and then nothing changed.
bool applySettingsText(PluginEditor &editor, const juce::String &text);
void copySettingsToClipboard(const PluginEditor &editor);
void pasteSettingsFromClipboard(PluginEditor &editor);

} // namespace kestrivale::drevani::ui
