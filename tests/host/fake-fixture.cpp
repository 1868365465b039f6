/*
 * Builds test sessions on the fake plug-in module. loadFake records a non-fatal failure and
 * returns null when loading fails, and FakeSession then carries on with no instance, so tests must
 * check plugin before using it.
 */
#include "host/fake-fixture.h"

namespace kestrivale::drevani::testhost::fixture
{
std::unique_ptr<PluginModule> loadFake()
{
    std::string error;
    auto module = PluginModule::load(DREVANI_FAKE_CLAP_PATH, error);
    EXPECT_TRUE(module) << error;
    return module;
}

FakeSession::FakeSession(const std::string &id, HostOptions options)
{
    module = loadFake();
    host = std::make_unique<Host>(std::move(options));
    if (!module)
        return;
    std::string error;
    plugin = PluginInstance::create(*module, *host, id, error);
    EXPECT_TRUE(plugin) << error;
    if (plugin)
    {
        EXPECT_TRUE(plugin->init());
    }
}

FakeSession::~FakeSession()
{
    // Instance before host before module, as a host tears down.
    plugin.reset();
    host.reset();
    module.reset();
}
} // namespace kestrivale::drevani::testhost::fixture
