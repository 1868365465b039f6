// Loading a module and creating plug-ins, as hosts and scanners do.

#include "host/fake-fixture.h"

#include <cmath>
#include <dlfcn.h>

namespace kestrivale::drevani::testhost
{
namespace
{
using fixture::kPassthrough;

// Matching is exact: a trailing space, different case, a bare prefix and the empty id all fail,
// each with an error text.
TEST(TestHostModule, LoadsThroughClapEntryAndOffersThePluginFactoryOnly)
{
    auto module = fixture::loadFake();
    ASSERT_TRUE(module);
    EXPECT_TRUE(clap_version_is_compatible(module->entry().clap_version));

    auto *factory = module->pluginFactory();
    ASSERT_NE(factory, nullptr);
    const uint32_t count = factory->get_plugin_count(factory);
    ASSERT_GT(count, 0u);
    EXPECT_STREQ(factory->get_plugin_descriptor(factory, 0)->id, kPassthrough);
    // Index count is one past the last descriptor, so the factory must answer null instead of
    // reading beyond its list.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, count), nullptr);

    // Only the plug-in factory is offered: an unknown factory id and an empty id both get null.
    EXPECT_EQ(module->factory("clap.plugin-factory.unknown"), nullptr);
    EXPECT_EQ(module->factory(""), nullptr);
}

TEST(TestHostModule, ReportsFilesThatAreNoPlugins)
{
    std::string error;
    EXPECT_FALSE(PluginModule::load("/nonexistent/Nothing.clap", error));
    EXPECT_NE(error.find("no plug-in file"), std::string::npos) << error;

    // A real shared library without clap_entry: the maths library.
    Dl_info info{};
    // The cast selects the double overload of cos, so dladdr gets one unambiguous address and
    // reports the file that defines it; zero would mean the lookup failed.
    ASSERT_NE(::dladdr(reinterpret_cast<void *>(static_cast<double (*)(double)>(&::cos)), &info),
              0);
    error.clear();
    // The file exists, so the error has to name the missing entry symbol, not a missing file.
    EXPECT_FALSE(PluginModule::load(info.dli_fname, error));
    EXPECT_NE(error.find("exports no clap_entry"), std::string::npos) << error;
}

TEST(TestHostModule, CreatesOnlyForTheExactPluginId)
{
    auto module = fixture::loadFake();
    ASSERT_TRUE(module);
    Host host;
    for (const std::string &id :
         {std::string(kPassthrough) + " ", std::string("ORG.kestrivale.test.passthrough"),
          std::string("org.kestrivale.test"), std::string()})
    {
        std::string error;
        EXPECT_FALSE(PluginInstance::create(*module, host, id, error)) << "id '" << id << "'";
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The same module and host accept the exact id, so each failure above comes from the id alone.
    auto a = PluginInstance::create(*module, host, kPassthrough, error);
    ASSERT_TRUE(a) << error;
}

TEST(TestHostModule, AHostWithoutExtensionsStillInitialisesThePlugin)
{
    fixture::FakeSession s(kPassthrough, HostOptions::noExtensions());
    ASSERT_TRUE(s.plugin);
    const auto calls = s.host->calls().calls();
    std::size_t queries = 0;
    for (const auto &c : calls)
    {
        // Every extension query is recorded with its answer in the detail, so each one here must
        // end in '-> null' and come from the main thread.
        if (c.function != "host.get_extension")
            continue;
        ++queries;
        EXPECT_NE(c.detail.find("-> null"), std::string::npos) << c.detail;
        EXPECT_EQ(c.thread, ThreadRole::Main);
    }
    EXPECT_GT(queries, 0u);
    EXPECT_TRUE(s.host->calls().logLines().empty());
    EXPECT_TRUE(s.host->timers().empty());
    EXPECT_TRUE(s.host->fds().empty());
}
} // namespace
} // namespace kestrivale::drevani::testhost
