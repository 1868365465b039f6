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
