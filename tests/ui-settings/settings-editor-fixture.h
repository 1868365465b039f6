#pragma once

// An editor without a host window for the settings tests: user defaults in a
// temporary folder, a fake host that records flush requests, and a way to
// run JUCE's message loop for a while (menus, timers and alert windows are
// asynchronous).

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/fake-host.h"
#include "support/ring-readers.h"
#include "support/temp-folder.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::uitest
{
using drevani_test::drain;
using drevani_test::typesOf;

struct SettingsEditorTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    drevani_test::TempDocuments tmp;
    std::unique_ptr<ui::AudioToUIRing> audioToUI = std::make_unique<ui::AudioToUIRing>();
    std::unique_ptr<ui::MainToAudioRing> mainToAudio = std::make_unique<ui::MainToAudioRing>();
    drevani_test::FakeHost host;
    std::unique_ptr<ui::PluginEditor> editor;

    void SetUp() override;
    void TearDown() override;

    // What the editor queued since the last call.
    std::vector<MainToAudioMsg> sent() { return drain(*mainToAudio); }
};

// Runs JUCE's pending messages and timers for about `ms` milliseconds.
void pumpMessages(int ms);
// Runs messages until `done` holds or `ms` milliseconds have passed.
bool pumpUntil(const std::function<bool()> &done, int ms = 2000);

// Real windows need an X server; the runner provides one through xvfb-run.
bool haveDisplay();

// The first component of type T on any desktop window, searched depth-first.
template <typename T> T *findOnDesktop()
{
    std::function<T *(juce::Component *)> search = [&](juce::Component *c) -> T *
    {
        if (auto *t = dynamic_cast<T *>(c))
            return t;
        for (auto *child : c->getChildren())
            if (auto *t = search(child))
                return t;
        return nullptr;
    };
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto *t = search(desktop.getComponent(i)))
            return t;
    return nullptr;
}

// Whether a popup menu (or any other modal window) is open: JUCE shows its
// menus modally.
bool popupIsOpen();

// Dismisses every open menu and modal window and lets them go.
void closeAllPopups();

} // namespace kestrivale::drevani::uitest
