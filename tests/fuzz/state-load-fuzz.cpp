// libFuzzer target: arbitrary bytes as a host state, loaded through the
// built plug-in's own state extension exactly as a host loads it.
//
// The first byte picks how many bytes each stream read hands over (1 to
// 64), so the reader's chunk handling is fuzzed along with the text. After
// every load a flush lets the audio side apply what was queued. Checked:
// a refused load leaves every value as it was; an accepted one leaves every
// value finite and inside its parameter's range. Sanitizers catch the rest.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "testhost/test-host.h"

namespace
{
namespace th = kestrivale::drevani::testhost;

struct Session
{
    std::unique_ptr<th::PluginModule> module;
    std::unique_ptr<th::Host> host;
    std::unique_ptr<th::PluginInstance> plugin;
    std::vector<clap_param_info_t> infos;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "state-load-fuzz: %s\n", what);
    std::abort();
}

Session &session()
{
    static Session *s = []
    {
        auto *made = new Session;
        std::string error;
        made->module = th::PluginModule::load(th::builtPluginPath(), error);
        if (!made->module)
            fail(error.c_str());
        made->host = std::make_unique<th::Host>();
        made->plugin = th::PluginInstance::create(*made->module, *made->host,
                                                  "org.kestrivale.drevani-reverb", error);
        if (!made->plugin || !made->plugin->init())
            fail("plug-in not created");
        made->infos = made->plugin->paramInfos();
        if (made->infos.empty())
            fail("no parameters");
        return made;
    }();
    return *s;
}

std::vector<double> values(Session &s)
{
    std::vector<double> out;
    for (const auto &info : s.infos)
    {
        auto v = s.plugin->paramValue(info.id);
        if (!v)
            fail("parameter without value");
        out.push_back(*v);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = session();
    if (size == 0)
        return 0;
    th::StreamPlan plan = th::StreamPlan::chunks({1u + data[0] % 64u});
    std::vector<uint8_t> bytes(data + 1, data + size);

    auto before = values(s);
    bool loaded = s.plugin->loadState(bytes, plan);
    // Made once: an event list reserves a megabyte.
    static th::InputEventList const in;
    static th::OutputEventList out;
    out.clear();
    s.plugin->flushParams(in, out);
    auto after = values(s);

    if (!loaded && after != before)
        fail("a refused state changed the settings");
    for (size_t i = 0; i < after.size(); ++i)
        if (!std::isfinite(after[i]) || after[i] < s.infos[i].min_value ||
            after[i] > s.infos[i].max_value)
            fail("a loaded value lies outside its parameter's range");
    s.host->calls().clear();
    return 0;
}
