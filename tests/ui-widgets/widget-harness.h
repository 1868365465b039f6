#pragma once

// One editor on its own rings with a bare host that offers "clap.params" and
// records flush requests. The documents folder points into a fresh temporary
// folder while the harness lives, so no test touches real user defaults.
// Optionally the editor sits in a real desktop window (under Xvfb), so
// mouse, wheel, focus and keys go through JUCE's own event dispatch.

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/fake-host.h"
#include "support/ring-readers.h"
#include "support/temp-folder.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::widgettest
{

using drevani_test::drain;
using drevani_test::typesOf;

// The type-1 values of a message list, in order.
std::vector<float> valuesOf(const std::vector<MainToAudioMsg> &msgs);

// JUCE looks up the window-manager atoms only if they exist; under a bare
// Xvfb without a window manager they do not, and JUCE then sends atom 0 to
// the server, which kills the process. Creating them once on the test's X
// server first stands in for the window manager. True when it could.
bool primeWindowManagerAtoms();

struct EditorHarness
{
    // inWindow: put the editor on the desktop and wait until it shows, when
    // there is an X server (atomsPrimed); without one it stays off the desktop.
    // With rings given, the editor is built on them (a running engine's)
    // instead of the harness's own.
    explicit EditorHarness(bool inWindow, ui::AudioToUIRing *a2u = nullptr,
                           ui::MainToAudioRing *m2a = nullptr);
    ~EditorHarness();

    ui::DrevaniSlider &slider(size_t entry);
    juce::ComponentPeer *peer() const { return editor->getPeer(); }
    // Clears the ring and the flush count.
    void forget();
    // Runs the message loop for a while (focus changes, repaints).
    void pump(int ms = 30);

    bool atomsPrimed = primeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juceInit;
    drevani_test::TempDocuments docs{"drevani-widget-test"};
    std::unique_ptr<ui::AudioToUIRing> ownAudioToUI = std::make_unique<ui::AudioToUIRing>();
    std::unique_ptr<ui::MainToAudioRing> ownMainToAudio = std::make_unique<ui::MainToAudioRing>();
    ui::AudioToUIRing *audioToUI;
    ui::MainToAudioRing *mainToAudio;
    drevani_test::FakeHost host;
    std::unique_ptr<ui::PluginEditor> editor;
};

// Mouse input through the editor's window, in editor coordinates; times
// advance so JUCE counts clicks as a real user's would.
class Pointer
{
  public:
    explicit Pointer(EditorHarness &h) : harness(h) {}

    void move(juce::Point<int> p, juce::ModifierKeys mods = {});
    void press(juce::Point<int> p,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void drag(juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    void release(juce::Point<int> p, juce::ModifierKeys mods = {});
    void click(juce::Point<int> p, juce::ModifierKeys mods = {},
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void wheel(juce::Point<int> p, float deltaY, float deltaX = 0.f, juce::ModifierKeys mods = {});
    // Lets the double-click window pass so the next click counts as one.
    void pause() { now += 1000; }

  private:
    void send(juce::Point<int> p, juce::ModifierKeys mods);
    EditorHarness &harness;
    juce::int64 now{juce::Time::currentTimeMillis()};
};

// Centre of a component in the editor's coordinates.
juce::Point<int> centreOf(const juce::Component &c, const juce::Component &editor);
// A point at fraction fx of the width and fy of the height.
juce::Point<int> pointIn(const juce::Component &c, const juce::Component &editor, float fx,
                         float fy = 0.5f);

} // namespace kestrivale::drevani::widgettest
