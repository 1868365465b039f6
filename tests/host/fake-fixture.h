#pragma once

#include "testhost/test-host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrivale::drevani::testhost::fixture
{
inline constexpr const char *kPassthrough = "org.kestrivale.test.passthrough";
inline constexpr clap_id kGainId = 7;

// The fake plug-in module, loaded once per test.
std::unique_ptr<PluginModule> loadFake();

// A host, the fake module and one initialised instance of the given variant.
struct FakeSession
{
    explicit FakeSession(const std::string &id = kPassthrough, HostOptions options = {});
    ~FakeSession();

    std::unique_ptr<PluginModule> module;
    std::unique_ptr<Host> host;
    std::unique_ptr<PluginInstance> plugin;
};
} // namespace kestrivale::drevani::testhost::fixture
