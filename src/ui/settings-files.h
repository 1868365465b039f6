#pragma once

// Saving and loading the settings text through files the user picks. The
// chooser completions are plain functions of the chosen file, so they can be
// run without a dialog.
//
// Threads: message thread only.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>
#include <sst/plugininfra/replace_file.h>

namespace kestrivale::drevani::ui
{

struct PluginEditor;

// What saving may have to ask or tell the user besides the chooser.
struct SettingsFileDialogs
{
    // Asks whether `file` may be replaced; `answer(true)` goes on. The answer
    // may come later, after the editor is gone.
    std::function<void(const juce::File &file, std::function<void(bool)> answer)> confirmReplace;
    std::function<void(const juce::String &title, const juce::String &message)> showError;
};

// Asynchronous JUCE alert windows.
SettingsFileDialogs alertWindowDialogs();

// The file a chosen name is written to: ".json" added when it has no extension.
juce::File settingsFileFor(const juce::File &chosen);

// Writes the editor's settings text to `target` (UTF-8, no byte-order mark,
// no line ending) as a whole-file replacement: a write that fails leaves the
// old file as it was; a link is written through to its file, which keeps its
// mode; a link to nothing or a loop of links is refused.
sst::plugininfra::files::ReplaceResult writeSettingsFile(const PluginEditor &editor,
                                                         const juce::File &target);

// Completion of the save chooser. The empty file (cancelled) does nothing.
// The chooser only warned about the name that was typed: when ".json" is
// added and that file exists, `dialogs.confirmReplace` asks first. A failed
// write is reported through `dialogs.showError`.
void saveSettingsTo(PluginEditor &editor, const juce::File &chosen,
                    const SettingsFileDialogs &dialogs = alertWindowDialogs());

// Completion of the load chooser: applies the file's text. The empty file, a
// file that cannot be read or that holds no settings text change nothing.
void loadSettingsFrom(PluginEditor &editor, const juce::File &chosen);

// Open the choosers ("Save module settings", "Load module settings"); each
// replaces the editor's previous chooser.
void saveSettingsWithChooser(PluginEditor &editor);
void loadSettingsWithChooser(PluginEditor &editor);

} // namespace kestrivale::drevani::ui
