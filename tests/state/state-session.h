#pragma once

// The built plug-in loaded through the test host, one initialised instance,
// and helpers for its state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/plugin-id.h"
#include "support/temp-folder.h"
#include "testhost/test-host.h"

namespace drevani_state_test
{
namespace th = kestrivale::drevani::testhost;

using drevani_test::kPluginId;

// The state a fresh instance saves, zero byte included.
std::string defaultState();

// A state text with the given name attribute (raw XML, already escaped) and
// "p" entries, e.g. {{500, "0.5"}, {509, "42"}}.
std::string stateText(const std::string &nameAttr,
                      const std::vector<std::pair<int, std::string>> &params,
                      const std::string &id = kPluginId, const std::string &version = "2");

inline std::vector<uint8_t> bytesOf(const std::string &s)
{
    return {s.begin(), s.end()};
}
inline std::string textOf(const std::vector<uint8_t> &b)
{
    return {b.begin(), b.end()};
}

struct StateSession
{
    explicit StateSession(th::HostOptions options = {});
    ~StateSession();

    // The saved bytes as text (zero byte included); empty when the save failed.
    std::string save(const th::StreamPlan &plan = {});
    bool load(const std::string &bytes, const th::StreamPlan &plan = {});
    // What a host does after a load or an edit: a flush, on the audio thread
    // while active and on this thread otherwise.
    void flush();
    // One 64-frame process call (active and processing only).
    void process(const th::InputEventList &in = {});
    void activateAndStart(double rate = 48000.0);
    float value(uint32_t id);

    // Function names of the host calls the plug-in made since the last clear,
    // leaving out queries of extensions and threads.
    std::vector<std::string> hostCalls();

    std::unique_ptr<th::PluginModule> module;
    std::unique_ptr<th::Host> host;
    std::unique_ptr<th::PluginInstance> plugin;
    th::ProcessBuffers buffers{64};
    // Reused: an event list reserves a megabyte.
    th::OutputEventList events;
};

// Switches the process to a locale that writes "1,5" for 1.5 for its
// lifetime, compiling one into a temporary folder when none is installed.
// active() is false when no such locale can be had.
class CommaLocale
{
  public:
    CommaLocale();
    ~CommaLocale();
    bool active() const { return ok; }

  private:
    bool ok{false};
    std::optional<drevani_test::TempFolder> folder;
};
} // namespace drevani_state_test
