#include "widget-harness.h"

#include <X11/Xlib.h>

#include "ui/drevani-face.h"

namespace juce
{
// JUCE's own loop step on Linux; modal loops are off in this build, so the
// tests run the queue with it directly.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kestrivale::drevani::widgettest
{

namespace
{
struct KeptDisplay
{
    ~KeptDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display *display{nullptr};
} keptDisplay;
} // namespace

bool primeWindowManagerAtoms()
{
    static const bool primed = []
    {
        auto *display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        const char *names[] = {"WM_PROTOCOLS",         "WM_TAKE_FOCUS",
                               "WM_DELETE_WINDOW",     "_NET_WM_PING",
                               "WM_CHANGE_STATE",      "WM_STATE",
                               "_NET_WM_STATE",        "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                               "_NET_FRAME_EXTENTS",   "_NET_WORKAREA"};
        for (auto *n : names)
            XInternAtom(display, n, False);
        XSync(display, False);
        // Kept open for the process: the server forgets its atoms when its
        // last client leaves.
        keptDisplay.display = display;
        return true;
    }();
    return primed;
}

std::vector<float> valuesOf(const std::vector<MainToAudioMsg> &msgs)
{
    std::vector<float> v;
    for (const auto &m : msgs)
        if (m.type == MainToAudioMsg::kSetValue)
            v.push_back(m.value);
    return v;
}

EditorHarness::EditorHarness(bool inWindow, ui::AudioToUIRing *a2u, ui::MainToAudioRing *m2a)
    : audioToUI(a2u ? a2u : ownAudioToUI.get()), mainToAudio(m2a ? m2a : ownMainToAudio.get())
{
    editor = std::make_unique<ui::PluginEditor>(*audioToUI, *mainToAudio, host.clap());
    // Without an X server JUCE cannot make a window (it would crash trying):
    // the editor stays off the desktop and window tests skip.
    if (inWindow && atomsPrimed)
    {
        editor->addToDesktop(0);
        editor->setVisible(true);
        for (int i = 0; i < 100 && !editor->isShowing(); ++i)
            pump(10);
        pump(50);
    }
    // A running engine must see what the editor queued when it opened.
    if (m2a == nullptr)
        forget();
}

EditorHarness::~EditorHarness()
{
    editor.reset();
    pump(10);
}

ui::DrevaniSlider &EditorHarness::slider(size_t entry)
{
    return *editor->mainPanel->face->sliders.at(entry);
}

void EditorHarness::forget()
{
    drain(*mainToAudio);
    host.flushes.clear();
}

void EditorHarness::pump(int ms)
{
    auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

void Pointer::send(juce::Point<int> p, juce::ModifierKeys mods)
{
    // JUCE takes the keys of a mouse event from the global modifier state,
    // which the X11 peer keeps from key events: set it as a keyboard would.
    juce::ModifierKeys::currentModifiers = mods;
    now += 20;
    harness.peer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p.toFloat(),
                                     mods, juce::MouseInputSource::defaultPressure, 0.f, now);
}

void Pointer::move(juce::Point<int> p, juce::ModifierKeys mods)
{
    send(p, mods);
}
void Pointer::press(juce::Point<int> p, juce::ModifierKeys mods)
{
    send(p, mods);
}
void Pointer::drag(juce::Point<int> p, juce::ModifierKeys mods)
{
    send(p, mods);
}
void Pointer::release(juce::Point<int> p, juce::ModifierKeys mods)
{
    send(p, mods);
}

void Pointer::click(juce::Point<int> p, juce::ModifierKeys mods, juce::ModifierKeys button)
{
    move(p, mods);
    press(p, mods.withFlags(button.getRawFlags()));
    release(p, mods);
}

void Pointer::wheel(juce::Point<int> p, float deltaY, float deltaX, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    now += 20;
    juce::MouseWheelDetails w{};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    harness.peer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, p.toFloat(),
                                     now, w);
}

juce::Point<int> centreOf(const juce::Component &c, const juce::Component &editor)
{
    return editor.getLocalPoint(&c, c.getLocalBounds().getCentre());
}

juce::Point<int> pointIn(const juce::Component &c, const juce::Component &editor, float fx,
                         float fy)
{
    auto local = juce::Point<int>(juce::roundToInt(static_cast<float>(c.getWidth()) * fx),
                                  juce::roundToInt(static_cast<float>(c.getHeight()) * fy));
    return editor.getLocalPoint(&c, local);
}

} // namespace kestrivale::drevani::widgettest
