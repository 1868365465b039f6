#pragma once

// Loads the built "Drevani Reverb.clap" through the test host, as a host does.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/plugin-id.h"
#include "testhost/test-host.h"

namespace drevani_clap_tests
{
using namespace kestrivale::drevani::testhost;
using drevani_test::kPluginId;

// A hand-made process call over the buffers and lists, for calls the test
// makes on the plug-in itself (another thread, a raw pointer).
inline clap_process_t processCall(ProcessBuffers &buffers, uint32_t frames, InputEventList &in,
                                  OutputEventList &out)
{
    clap_process_t proc{};
    proc.frames_count = frames;
    proc.audio_inputs = buffers.inputBuffer();
    proc.audio_inputs_count = 1;
    proc.audio_outputs = buffers.outputBuffer();
    proc.audio_outputs_count = 1;
    proc.in_events = in.clap();
    proc.out_events = out.clap();
    return proc;
}

class PluginTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        module = PluginModule::load(builtPluginPath(), error);
        ASSERT_TRUE(module) << error;
    }

    // A created plug-in for `host`; init is left to the test.
    std::unique_ptr<PluginInstance> create(Host &host)
    {
        std::string error;
        auto plugin = PluginInstance::create(*module, host, kPluginId, error);
        EXPECT_TRUE(plugin) << error;
        return plugin;
    }

    // Created, initialised and active at `rate`.
    std::unique_ptr<PluginInstance> activated(Host &host, double rate = 48000.0)
    {
        auto plugin = create(host);
        if (!plugin)
            return plugin;
        EXPECT_TRUE(plugin->init()) << host.calls().describeLogs();
        EXPECT_TRUE(plugin->activate(rate));
        return plugin;
    }

    std::unique_ptr<PluginModule> module;
};

} // namespace drevani_clap_tests
