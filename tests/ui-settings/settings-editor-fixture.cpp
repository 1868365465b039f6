#include "settings-editor-fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace kestrivale::drevani::uitest
{

void SettingsEditorTest::SetUp()
{
    host.watch(mainToAudio.get());
    editor = std::make_unique<ui::PluginEditor>(*audioToUI, *mainToAudio, host.clap());
    drain(*mainToAudio);
    host.flushes.clear();
}

void SettingsEditorTest::TearDown()
{
    closeAllPopups();
    editor.reset();
    pumpMessages(5);
}

void pumpMessages(int ms)
{
    pumpUntil([] { return false; }, ms);
}

bool pumpUntil(const std::function<bool()> &done, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        // The shim drives JUCE the same way inside a host: every descriptor
        // JUCE listens on gets its callback, which returns when idle.
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace
{
// Inside a plug-in JUCE leaves X errors to the host's handler. The bare X
// server of the test runner has no window manager, so JUCE's window-type
// property names do not exist there and setting them fails; Xlib's default
// handler would end the process for that. Like a host, ignore such errors.
void ignoreXErrorsLikeAHost()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using Handler = int (*)(void *, void *);
    using SetHandler = Handler (*)(Handler);
    if (auto *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "XSetErrorHandler")))
            set([](void *, void *) { return 0; });
}
} // namespace

bool haveDisplay()
{
    const char *d = std::getenv("DISPLAY");
    if (d == nullptr || *d == 0)
        return false;
    ignoreXErrorsLikeAHost();
    return true;
}

bool popupIsOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

void closeAllPopups()
{
    juce::PopupMenu::dismissAllActiveMenus();
    while (auto *modal = juce::ModalComponentManager::getInstance()->getModalComponent(0))
        modal->exitModalState(0);
    pumpMessages(5);
}

} // namespace kestrivale::drevani::uitest
