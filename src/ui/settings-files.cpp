/*
 * Moves the editor's settings text between files the user picks and the editor. The two chooser
 * launchers store a FileChooser in editor.fileChooser and start it asynchronously, and its
 * callback hands the picked file to saveSettingsTo or loadSettingsFrom, which can also be called
 * directly. Saving first works out the target name, may ask confirmReplace before writing, and
 * reports a failed write through showError. Loading hands the file's text to applySettingsText.
 * Every deferred callback holds a SafePointer to the editor and does nothing once the editor is
 * gone.
 */
#include "ui/settings-files.h"

#include "ui/json-input-guard.h"
#include "ui/plugin-editor.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::ui
{

namespace
{
using EditorRef = juce::Component::SafePointer<PluginEditor>;

// Save mode, files selectable, warn about overwriting the typed name.
constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode |
                           juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting;
// Open mode has no overwrite warning; the file only has to exist.
constexpr int kOpenFlags =
    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

// The arguments ask for the native dialog and a "*.json" filter, and they do not treat file
// packages as folders.
std::unique_ptr<juce::FileChooser> makeChooser(const juce::String &title)
{
    // No start folder: the system dialog picks one. No parent component: the
    // editor may sit inside a host window that cannot hold a dialog.
    return std::make_unique<juce::FileChooser>(title, juce::File(), "*.json", true, false, nullptr);
}
} // namespace

SettingsFileDialogs alertWindowDialogs()
{
    SettingsFileDialogs d;
    // The answer is moved into the alert's callback so it outlives this call; it runs only when
    // the user presses a button.
    d.confirmReplace = [](const juce::File &file, std::function<void(bool)> answer)
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType(juce::MessageBoxIconType::WarningIcon)
                           .withTitle("Replace file?")
                           .withMessage("\"" + file.getFileName() + "\" already exists in \"" +
                                        file.getParentDirectory().getFullPathName() +
                                        "\". Replace it with these settings?")
                           .withButton("Replace")
                           .withButton("Cancel");
        // The first button reports 1, the last 0.
        juce::AlertWindow::showAsync(options, [answer = std::move(answer)](int result)
                                     { answer(result == 1); });
    };
    d.showError = [](const juce::String &title, const juce::String &message)
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType(juce::MessageBoxIconType::WarningIcon)
                           .withTitle(title)
                           .withMessage(message)
                           .withButton("OK");
        // With no callback, pressing OK just closes the window.
        juce::AlertWindow::showAsync(options, nullptr);
    };
    return d;
}

juce::File settingsFileFor(const juce::File &chosen)
{
    // For example, "hall" becomes "hall.json", while "hall.txt" and "hall.v2" are kept as typed.
    if (chosen.getFileExtension().isEmpty())
        return chosen.withFileExtension("json");
    return chosen;
}

sst::plugininfra::files::ReplaceResult writeSettingsFile(const PluginEditor &editor,
                                                         const juce::File &target)
{
    // The text is one line of plain JSON: its UTF-8 bytes are the whole file.
    return sst::plugininfra::files::replaceFileContents(target.getFullPathName().toStdString(),
                                                        settingsTextOf(editor).toStdString());
}

void saveSettingsTo(PluginEditor &editor, const juce::File &chosen,
                    const SettingsFileDialogs &dialogs)
{
    // A default File is what a cancelled chooser returns.
    if (chosen == juce::File())
        return;
    auto target = settingsFileFor(chosen);

    // The lambda copies showError and holds only a safe pointer to the editor, because it may run
    // later from confirmReplace, after `dialogs` or the editor has gone.
    auto write = [editorRef = EditorRef(&editor), target, showError = dialogs.showError]
    {
        if (editorRef == nullptr)
            return;
        const auto written = writeSettingsFile(*editorRef, target);
        // A successful ReplaceResult tests true; without showError, a failure passes silently.
        if (written || !showError)
            return;
        juce::String reason;
        // The system error text is added only when the result carries an error code.
        if (written.error)
            reason = " (" + juce::String(written.error.message()) + ")";
        showError("Settings not saved", "The settings could not be written to \"" +
                                            target.getFullPathName() + "\"" + reason + ".");
    };

    // The chooser confirmed the typed name only; a different file that is
    // about to be replaced has to be confirmed on its own.
    if (target != chosen && target.exists())
    {
        // With no way to ask, an existing file under the added name is never replaced.
        if (!dialogs.confirmReplace)
            return;
        dialogs.confirmReplace(target,
                               [write](bool replace)
                               {
                                   if (replace)
                                       write();
                               });
        return;
    }
    write();
}

void loadSettingsFrom(PluginEditor &editor, const juce::File &chosen)
{
    // A default File means the chooser was cancelled.
    if (chosen == juce::File())
        return;
    // A huge file is no settings text; don't read it into memory to find out.
    if (chosen.getSize() > JsonInputLimits::maxBytes)
        return;
    (void)applySettingsText(editor, chosen.loadFileAsString());
}

void saveSettingsWithChooser(PluginEditor &editor)
{
    // Assigning here destroys any earlier chooser; the editor keeps this one alive while the
    // dialog is open.
    editor.fileChooser = makeChooser("Save module settings");
    editor.fileChooser->launchAsync(kSaveFlags,
                                    [editorRef = EditorRef(&editor)](const juce::FileChooser &fc)
                                    {
                                        // The default dialogs are used, so a replace question or
                                        // an error appears as an async alert window.
                                        if (editorRef != nullptr)
                                            saveSettingsTo(*editorRef, fc.getResult());
                                    });
}

void loadSettingsWithChooser(PluginEditor &editor)
{
    editor.fileChooser = makeChooser("Load module settings");
    editor.fileChooser->launchAsync(kOpenFlags,
                                    [editorRef = EditorRef(&editor)](const juce::FileChooser &fc)
                                    {
                                        if (editorRef != nullptr)
                                            loadSettingsFrom(*editorRef, fc.getResult());
                                    });
}

} // namespace kestrivale::drevani::ui
