/*
 * Test harness around the built plug-in loaded as a module. StateSession loads the module, makes a
 * host and one plug-in instance, and offers save, load, flush, process and value calls on that
 * instance, plus a filtered record of the host calls it makes. The text helpers build state
 * documents in the same form a save writes; defaultState is a fresh instance's save, trailing zero
 * byte included. CommaLocale switches the process to a comma-decimal locale for the object's
 * lifetime, building one with localedef in a temporary folder if the system has none.
 */
#include "state-session.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace drevani_state_test
{
std::string defaultState()
{
    // Entries follow the order a save writes them (500, 510, then 501 to 509), each with six
    // decimals.
    return stateText("Init", {{500, "0.430000"},
                              {510, "1.000000"},
                              {501, "0.350000"},
                              {502, "0.700000"},
                              {503, "0.020000"},
                              {504, "0.700000"},
                              {505, "0.070000"},
                              {506, "0.830000"},
                              {507, "0.001000"},
                              {508, "0.000000"},
                              {509, "0.000000"}}) +
           std::string(1, '\0');
}

std::string stateText(const std::string &nameAttr,
                      const std::vector<std::pair<int, std::string>> &params, const std::string &id,
                      const std::string &version)
{
    // Name and values go in verbatim, without escaping, so callers can pass entities or malformed
    // text.
    std::string s =
        "<patch id=\"" + id + "\" version=\"" + version + "\" name=\"" + nameAttr + "\"><params>";
    for (const auto &[pid, v] : params)
        s += "<p id=\"" + std::to_string(pid) + "\" v=\"" + v + "\" />";
    return s + "</params></patch>";
}

StateSession::StateSession(th::HostOptions options)
{
    std::string error;
    module = th::PluginModule::load(th::builtPluginPath(), error);
    host = std::make_unique<th::Host>(std::move(options));
    if (!module)
    {
        // Records a gtest failure without ending the test.
        ADD_FAILURE() << error;
        return;
    }
    plugin = th::PluginInstance::create(*module, *host, kPluginId, error);
    if (!plugin || !plugin->init())
    {
        ADD_FAILURE() << "plug-in not created: " << error;
        plugin.reset();
    }
    // Clears the call log so that calls made during creation and init never show up in hostCalls.
    host->calls().clear();
}

StateSession::~StateSession()
{
    // The instance goes first, because it uses both the host and the module's code until it is
    // destroyed.
    plugin.reset();
    host.reset();
    module.reset();
}

std::string StateSession::save(const th::StreamPlan &plan)
{
    auto bytes = plugin->saveState(plan);
    // A failed save yields an empty string, which tests check with empty().
    return bytes ? textOf(*bytes) : std::string();
}

bool StateSession::load(const std::string &bytes, const th::StreamPlan &plan)
{
    return plugin->loadState(bytesOf(bytes), plan);
}

void StateSession::flush()
{
    th::InputEventList in;
    events.clear();
    plugin->flushParams(in, events);
}

void StateSession::process(const th::InputEventList &in)
{
    events.clear();
    auto r = plugin->process(buffers, 64, in, events);
    // The message is streamed only when the expectation fails, so front() is reached only when
    // faults is non-empty.
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
}

void StateSession::activateAndStart(double rate)
{
    ASSERT_TRUE(plugin->activate(rate));
    ASSERT_TRUE(plugin->startProcessing());
}

float StateSession::value(uint32_t id)
{
    auto v = plugin->paramValue(id);
    EXPECT_TRUE(v.has_value()) << id;
    return v ? static_cast<float>(*v) : -1.f;
}

std::vector<std::string> StateSession::hostCalls()
{
    std::vector<std::string> out;
    for (const auto &c : host->calls().calls())
        if (c.function != "host.get_extension")
            out.push_back(c.function + (c.detail.empty() ? "" : "(" + c.detail + ")"));
    host->calls().clear();
    return out;
}

namespace
{
// glibc keeps the folder list of LOCPATH for the life of the process; that
// is no leak of ours.
struct KeptByTheCLibrary
{
#if defined(__SANITIZE_ADDRESS__)
    KeptByTheCLibrary()
    {
        // Leak reports stay off while the locale is set up, because glibc keeps the LOCPATH folder
        // list for the rest of the process.
        __lsan_disable();
    }
    ~KeptByTheCLibrary()
    {
        __lsan_enable();
    }
#endif
};
} // namespace

CommaLocale::CommaLocale()
{
    auto tryUse = [this]
    {
        KeptByTheCLibrary kept;
        // Both the C locale, which snprintf uses, and the C++ global locale are switched.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return false;
        try
        {
            std::locale::global(std::locale("de_DE.UTF-8"));
        }
        catch (std::exception const &)
        {
            // If the C++ locale cannot be built, the C locale is put back so the two never
            // disagree.
            std::setlocale(LC_ALL, "C");
            return false;
        }
        char buf[16];
        // Checks that formatting really uses a comma, so 1.5 must print as "1,5".
        std::snprintf(buf, sizeof(buf), "%.1f", 1.5);
        return std::string(buf) == "1,5";
    };
    ok = tryUse();
    if (ok)
        return;
    // Fallback: compile de_DE into a temporary folder, point LOCPATH at it and retry; ok stays
    // false if localedef fails.
    folder.emplace("drevani-locale");
    auto cmd = "localedef -i de_DE -f UTF-8 '" + folder->path().string() +
               "/de_DE.UTF-8' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return;
    setenv("LOCPATH", folder->path().c_str(), 1);
    ok = tryUse();
}

CommaLocale::~CommaLocale()
{
    KeptByTheCLibrary kept;
    // Restores the classic locales, and unsets LOCPATH only when this object set it.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    if (folder)
        unsetenv("LOCPATH");
}
} // namespace drevani_state_test
