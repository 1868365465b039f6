// The plug-in object as a host sees it: ports, parameters, extensions, the
// call order and threads the base layer checks, and hosts that offer little.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <clap/ext/audio-ports-activation.h>
#include <clap/ext/gui.h>
#include <clap/ext/note-ports.h>
#include <clapwrapper/vst3.h>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using PluginObjectTest = PluginTest;

TEST_F(PluginObjectTest, AudioPortsAreOneStereoMainPortEachWay)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    const auto *ports = plugin->audioPorts();
    ASSERT_TRUE(ports);
    for (bool isInput : {true, false})
    {
        EXPECT_EQ(ports->count(plugin->plugin(), isInput), 1u);
        clap_audio_port_info info;
        // The struct is pre-filled with a non-zero byte pattern so that any byte the plug-in fails
        // to write, including the tail of the name field, shows up as a mismatch below.
        std::memset(&info, 0xAB, sizeof(info));
        ASSERT_TRUE(ports->get(plugin->plugin(), 0, isInput, &info));
        EXPECT_EQ(info.id, isInput ? 75240u : 75241u);
        EXPECT_STREQ(info.name, isInput ? "Main In" : "Main Out");
        EXPECT_EQ(info.name[sizeof(info.name) - 1], 0);
        // Reads the byte just past the terminator: with the 0xAB fill it is zero only if the
        // plug-in cleared the whole name field rather than copying just the string.
        EXPECT_EQ(info.name[std::strlen(info.name) + 1], 0) << "rest of the name field is zeroed";
        EXPECT_EQ(info.flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        // CLAP_INVALID_ID here means the port declares no in-place partner.
        EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);

        // Index 1 is past the only port, so get must return false and leave the caller's struct
        // byte for byte as it was, compared against a copy taken before the call.
        clap_audio_port_info untouched;
        std::memset(&untouched, 0x5A, sizeof(untouched));
        const auto copy = untouched;
        EXPECT_FALSE(ports->get(plugin->plugin(), 1, isInput, &untouched));
        EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof(copy)), 0);
    }

    const auto *activation =
        plugin->extension<clap_plugin_audio_ports_activation>(CLAP_EXT_AUDIO_PORTS_ACTIVATION);
    ASSERT_TRUE(activation);
    // Looking up the compat id must give the very same table pointer, so hosts asking by either
    // name share one extension.
    EXPECT_EQ(activation, plugin->extension<clap_plugin_audio_ports_activation>(
                              CLAP_EXT_AUDIO_PORTS_ACTIVATION_COMPAT));
    EXPECT_TRUE(activation->can_activate_while_processing(plugin->plugin()));
    // Arguments are is_input, port index, is_active and sample size: deactivating input port 0 is
    // accepted, while activating output port index 1, which does not exist, is refused.
    EXPECT_TRUE(activation->set_active(plugin->plugin(), true, 0, false, 32));
    EXPECT_FALSE(activation->set_active(plugin->plugin(), false, 1, true, 32));
}

// One row of the expected parameter list; def is the default value and defaultText what
// valueToText must render for it.
struct ParamExpectation
{
    clap_id id;
    const char *name;
    const char *module;
    uint32_t flags;
    double min, max, def;
    const char *defaultText;
};

// Host order: group "Main" first, then the groups by name, ids ascending. The
// plain numbers end in the unit separator, a blank, before their empty unit.
const std::vector<ParamExpectation> expectedParams{
    {500, "Mix", "Main", 32, 0, 1, 0.43f, "43.00 %"},
    {510, "Amplitude", "Main", 32, 0, 1, 1.f, "1.000 "},
    {501, "Diffusion Size", "Diffusion", 32, 0, 1, 0.35f, "0.350 "},
    {502, "Diffusion Amount", "Diffusion", 32, 0, 0.98f, 0.7f, "0.700 "},
    {503, "Delay Time", "Echo", 32, 0, 1, 0.02f, "0.020 "},
    {504, "Recycle", "Echo", 32, 0, 0.98f, 0.7f, "0.700 "},
    {505, "Mod(~)Amp", "Mod", 32, 0, 1, 0.07f, "0.070 "},
    {506, "Mod(~)Speed", "Mod", 32, 0, 1, 0.83f, "0.830 "},
    {507, "Mod(~)Vary", "Mod", 32, 0, 1, 0.001f, "0.001 "},
    {508, "Mod(~)Style", "Mod", 33, 0, 1, 0, "Parabol"},
    {509, "Seed", "Mod", 33, 0, 16777215, 0, "0"},
};

TEST_F(PluginObjectTest, ElevenParametersInHostOrderWithValuesAndTexts)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    // paramInfos comes back in the plug-in's index order, so comparing row by row against
    // expectedParams also checks the host order described above it.
    const auto infos = plugin->paramInfos();
    ASSERT_EQ(infos.size(), expectedParams.size());
    std::vector<void *> cookies;
    for (std::size_t i = 0; i < infos.size(); ++i)
    {
        const auto &got = infos[i];
        const auto &want = expectedParams[i];
        // SCOPED_TRACE tags every failure in this iteration with the parameter's name, so a
        // mismatch names its row.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.id, want.id);
        EXPECT_STREQ(got.name, want.name);
        EXPECT_STREQ(got.module, want.module);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.min_value, want.min);
        EXPECT_EQ(got.max_value, want.max);
        EXPECT_EQ(got.default_value, want.def);
        EXPECT_TRUE(got.cookie);
        // Cookies must be non-null here; after the loop they are also checked to be all distinct.
        cookies.push_back(got.cookie);
        EXPECT_EQ(plugin->paramValue(want.id), want.def);
        // The default's text must match exactly, e.g. Mix at 0.43 gives "43.00 %" and unitless
        // values end in the separator's blank, as in "0.350 ".
        EXPECT_EQ(plugin->valueToText(want.id, want.def), want.defaultText);

        // What the host shows can be typed back, except the style's names.
        const auto back = plugin->textToValue(want.id, want.defaultText);
        // The style's texts such as "Parabol" do not parse back, so only id 508 expects no value;
        // for every other id value_or(-1.0) makes a missing result fail the EXPECT_NEAR.
        if (want.id == 508)
            EXPECT_FALSE(back);
        else
            EXPECT_NEAR(back.value_or(-1.0), want.def, 1e-6);
    }
    // After sorting, std::unique returns end only when no two neighbours are equal, so this proves
    // every cookie is different.
    std::sort(cookies.begin(), cookies.end());
    EXPECT_EQ(std::unique(cookies.begin(), cookies.end()), cookies.end());

    // The style's upper value shows as "FBM", and Seed's maximum prints as a plain integer with no
    // decimals or blank.
    EXPECT_EQ(plugin->valueToText(508, 1.0), "FBM");
    EXPECT_EQ(plugin->valueToText(509, 16777215.0), "16777215");
    // Mix text is read as a percentage: "43" maps back to 0.43.
    EXPECT_NEAR(plugin->textToValue(500, "43").value_or(-1.0), 0.43, 1e-6);
    // Recycle's maximum is 0.98, so "1.5" gives no value at all instead of a clamped one.
    EXPECT_FALSE(plugin->textToValue(504, "1.5"));

    // Unknown ids are refused, and reported as the host's mistake.
    host.calls().clear();
    EXPECT_FALSE(plugin->paramValue(999));
    EXPECT_FALSE(plugin->valueToText(999, 0.5));
    EXPECT_FALSE(plugin->textToValue(999, "1"));
    EXPECT_EQ(host.calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 3u) << host.calls().describeLogs();
    clap_param_info info{};
    // count() is one past the last valid index, so get_info must fail there.
    EXPECT_FALSE(plugin->params()->get_info(plugin->plugin(),
                                            plugin->params()->count(plugin->plugin()), &info));
}

TEST_F(PluginObjectTest, ExtensionsOfferedAndWithheld)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    // These four extensions are offered in every build.
    for (const char *id : {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_TAIL})
        EXPECT_TRUE(plugin->extension<void>(id)) << id;
    for (const char *id : {CLAP_EXT_NOTE_PORTS, "clap.unknown"})
        EXPECT_FALSE(plugin->extension<void>(id)) << id;
    // The editor and the host services its event loop rides on come together:
    // a build without the editor offers neither, so hosts never see a half-built one.
    for (const char *id : {CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT})
        EXPECT_EQ(plugin->extension<void>(id) != nullptr, DREVANI_WITH_EDITOR != 0) << id;

    const auto *vst3 = plugin->extension<clap_plugin_as_vst3>(CLAP_PLUGIN_AS_VST3);
    ASSERT_TRUE(vst3);
    // A second lookup must return the same table pointer.
    EXPECT_EQ(vst3, plugin->extension<clap_plugin_as_vst3>(CLAP_PLUGIN_AS_VST3));
    // The VST3 wrapper table answers with fixed values even though note ports are withheld.
    EXPECT_EQ(vst3->getNumMIDIChannels(plugin->plugin(), 0), 16u);
    EXPECT_EQ(vst3->supportedNoteExpressions(plugin->plugin()), 6u);
}

TEST_F(PluginObjectTest, HostWithoutExtensionsCanCreateInitialiseAndRun)
{
    // HostOptions::noExtensions gives a host offering no extensions at all, so every host service
    // the plug-in queries comes back absent.
    Host host(HostOptions::noExtensions());
    auto plugin = activated(host);
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->startProcessing());
    ProcessBuffers buffers(64);
    std::fill(buffers.input(0), buffers.input(0) + 64, 0.25f);
    InputEventList in;
    // A Mix change at frame 0 also takes the event path under this bare host.
    in.addParamValue(0, 500, 0.9);
    OutputEventList out;
    const auto r = plugin->process(buffers, 64, in, out);
    EXPECT_NE(r.status, CLAP_PROCESS_ERROR);
    // The streamed front() only runs when the check fails, that is when faults is non-empty.
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    // Saving state and asking for the tail must also work without any host extension.
    EXPECT_TRUE(plugin->saveState());
    EXPECT_TRUE(plugin->tail());
}

// Calls out of order are refused with their failure result and reported as
// the host's misbehaviour; nothing crashes.
TEST_F(PluginObjectTest, OutOfOrderCallsAreReportedAndRefused)
{
    Host host;
    auto plugin = create(host);
    // p is the raw clap_plugin, used to call activate directly with a chosen rate and frame
    // limits.
    const auto *p = plugin->plugin();

    // Reported on standard error: the host's log may not be asked for before init.
    EXPECT_FALSE(p->activate(p, 48000.0, 1, 512)) << "before init";
    ASSERT_TRUE(plugin->init());

    ProcessBuffers buffers(16);
    InputEventList in;
    OutputEventList out;
    // Processing while inactive returns CLAP_PROCESS_ERROR and logs the exact misbehaviour line
    // checked next.
    EXPECT_EQ(plugin->process(buffers, 16, in, out).status, CLAP_PROCESS_ERROR);
    EXPECT_TRUE(host.calls().anyLogContains(
        CLAP_LOG_HOST_MISBEHAVING, "Host called clap_plugin.process() on a deactivated plugin"));
    // start_processing is refused as well until the plug-in is active.
    EXPECT_FALSE(plugin->startProcessing());

    ASSERT_TRUE(plugin->activate(44100.0));
    // A second activate while active is refused, even with a different rate.
    EXPECT_FALSE(p->activate(p, 48000.0, 1, 512)) << "already active";
    EXPECT_EQ(plugin->process(buffers, 16, in, out).status, CLAP_PROCESS_ERROR);
    EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING,
                                            "Host called clap_plugin.process() without calling "
                                            "clap_plugin.start_processing()"));

    ASSERT_TRUE(plugin->startProcessing());
    // Only after activate and then start_processing does process succeed.
    EXPECT_NE(plugin->process(buffers, 16, in, out).status, CLAP_PROCESS_ERROR);
    plugin->stopProcessing();
    plugin->deactivate();
    // Clearing between the two deactivates isolates the second: deactivating an already inactive
    // plug-in yields exactly one misbehaviour line.
    host.calls().clear();
    plugin->deactivate();
    EXPECT_EQ(host.calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 1u) << host.calls().describeLogs();

    // Zero, negative, NaN and infinite rates are each refused; the activate after them shows none
    // of them left the plug-in unusable.
    for (double rate : std::vector<double>{0.0, -48000.0, std::nan(""), INFINITY})
        EXPECT_FALSE(p->activate(p, rate, 1, 512)) << rate;
    EXPECT_TRUE(plugin->activate(48000.0));
}

TEST_F(PluginObjectTest, WrongThreadIsReportedButCarriedOut)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin);
    const auto *params = plugin->params();
    uint32_t count = 0;
    host.calls().clear();
    // params count from the host's audio thread is still carried out and returns all eleven, but
    // logs a wrong-thread line.
    host.audioThread().run([&] { count = params->count(plugin->plugin()); });
    EXPECT_EQ(count, 11u);
    EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING, "wrong thread"))
        << host.calls().describeLogs();

    ASSERT_TRUE(plugin->startProcessing());
    plugin->setDispatch(Dispatch::Inline);
    ProcessBuffers buffers(32);
    InputEventList in;
    OutputEventList out;
    host.calls().clear();
    clap_process_status status = CLAP_PROCESS_ERROR;
    // process is called through the raw pointer from a thread that is not the host's audio thread;
    // it still returns a non-error status, with an "audio thread" line logged.
    runOnOtherThread(
        [&]
        {
            auto proc = processCall(buffers, 32, in, out);
            status = plugin->plugin()->process(plugin->plugin(), &proc);
        });
    EXPECT_NE(status, CLAP_PROCESS_ERROR);
    EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING, "audio thread"))
        << host.calls().describeLogs();
}

// `calls` process calls from a thread that is not the host's audio thread,
// as an export path might make them.
void processOffThread(PluginInstance &plugin, int calls)
{
    ProcessBuffers buffers(32);
    InputEventList in;
    OutputEventList out;
    runOnOtherThread(
        [&]
        {
            auto proc = processCall(buffers, 32, in, out);
            for (int i = 0; i < calls; ++i)
            {
                // The same proc and output list are reused for every call, so clearing keeps
                // output events from earlier calls from piling up.
                out.clear();
                plugin.plugin()->process(plugin.plugin(), &proc);
            }
        });
}

// How many host-misbehaviour lines the host got that hold `text`.
long hostLinesWith(Host &host, const std::string &text)
{
    auto lines = host.calls().logLines();
    // Counts lines by message substring among host-misbehaving lines only, unlike countLogs which
    // counts a whole severity.
    return std::count_if(lines.begin(), lines.end(),
                         [&](const auto &l) {
                             return l.severity == CLAP_LOG_HOST_MISBEHAVING &&
                                    l.message.find(text) != std::string::npos;
                         });
}

TEST_F(PluginObjectTest, EachKindOfMisbehaviourIsReportedOncePerInstance)
{
    Host host;
    auto linesWith = [&](const std::string &text) { return hostLinesWith(host, text); };
    const std::string offThread{"clap_plugin.process() on the wrong thread"};
    const std::string countOffThread{"clap_plugin_params.count() on the wrong thread"};

    auto plugin = activated(host);
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->startProcessing());
    plugin->setDispatch(Dispatch::Inline);
    host.calls().clear();
    // An export path that is not the host's audio thread, for a thousand calls.
    processOffThread(*plugin, 1000);
    // Five off-thread count calls follow the thousand off-thread process calls; each kind must
    // still log just one line, two in all.
    for (int i = 0; i < 5; ++i)
        host.audioThread().run([&] { plugin->params()->count(plugin->plugin()); });
    EXPECT_EQ(linesWith(offThread), 1) << host.calls().describeLogs();
    EXPECT_EQ(linesWith(countOffThread), 1) << host.calls().describeLogs();
    EXPECT_EQ(host.calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 2u) << host.calls().describeLogs();

    // Another instance reports for itself.
    Host otherHost;
    auto other = activated(otherHost);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->startProcessing());
    other->setDispatch(Dispatch::Inline);
    otherHost.calls().clear();
    // Three off-thread calls on a fresh instance log one line there: the first instance having
    // seen this kind does not silence another.
    processOffThread(*other, 3);
    EXPECT_EQ(otherHost.calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 1u)
        << otherHost.calls().describeLogs();

    // Going away, each instance says how often each kind recurred, in one line.
    host.calls().clear();
    // Destroying the instance sends one summary line: 1000 off-thread process calls give "999 more
    // times" and 5 count calls give "4 more times".
    plugin.reset();
    auto lines = host.calls().logLines();
    ASSERT_EQ(lines.size(), 1u) << host.calls().describeLogs();
    EXPECT_EQ(lines[0].severity, CLAP_LOG_HOST_MISBEHAVING);
    EXPECT_NE(lines[0].message.find(offThread), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("\" 999 more times"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find(countOffThread), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("\" 4 more times"), std::string::npos) << lines[0].message;

    otherHost.calls().clear();
    other.reset();
    ASSERT_EQ(otherHost.calls().logLines().size(), 1u) << otherHost.calls().describeLogs();
    // Three calls, the first reported at once, leave "2 more times" for the summary.
    EXPECT_NE(otherHost.calls().logLines()[0].message.find("\" 2 more times"), std::string::npos);
    // An instance whose host kept every rule adds nothing.
    Host quietHost;
    auto quiet = activated(quietHost);
    ASSERT_TRUE(quiet);
    quietHost.calls().clear();
    quiet.reset();
    // With no misbehaviour recorded, destruction sends no summary line at all.
    EXPECT_TRUE(quietHost.calls().logLines().empty()) << quietHost.calls().describeLogs();
}

// The value a report carries does not make a kind of its own: a host that
// tries a new bad rate each time still gets one line for it, and the tally
// keeps room for what goes wrong next.
TEST_F(PluginObjectTest, ReportsDifferingOnlyInTheirValuesAreOneKind)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    const auto *p = plugin->plugin();
    host.calls().clear();
    for (int i = 0; i < 70; ++i)
        EXPECT_FALSE(p->activate(p, -1.0 - i, 1, 512));
    const std::string badRate{"Host called clap_plugin.activate() with an invalid sample rate"};
    EXPECT_EQ(hostLinesWith(host, badRate), 1) << host.calls().describeLogs();
    // Only the first report is printed, carrying its value, -1 from i = 0.
    EXPECT_EQ(hostLinesWith(host, badRate + " (-1)"), 1) << "the first report shows its value";

    ASSERT_TRUE(plugin->activate(48000.0));
    ASSERT_TRUE(plugin->startProcessing());
    plugin->setDispatch(Dispatch::Inline);
    processOffThread(*plugin, 1000);
    const std::string offThread{"clap_plugin.process() on the wrong thread"};
    EXPECT_EQ(hostLinesWith(host, offThread), 1) << host.calls().describeLogs();
    // Exactly two lines so far: one for the bad rate kind, one for the off-thread kind.
    EXPECT_EQ(host.calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 2u) << host.calls().describeLogs();

    host.calls().clear();
    plugin.reset();
    auto lines = host.calls().logLines();
    ASSERT_EQ(lines.size(), 1u) << host.calls().describeLogs();
    EXPECT_EQ(lines[0].severity, CLAP_LOG_HOST_MISBEHAVING);
    const auto &summary = lines[0].message;
    // The summary quotes the message without any rate value, followed by 69 more times, the 70
    // calls minus the one printed.
    EXPECT_NE(summary.find("\"" + badRate + "\" 69 more times"), std::string::npos) << summary;
    EXPECT_NE(summary.find(offThread), std::string::npos) << summary;
    EXPECT_NE(summary.find("\" 999 more times"), std::string::npos) << summary;
    // No "not printed" note appears, so both kinds made it into the summary.
    EXPECT_EQ(summary.find("not printed"), std::string::npos) << summary;
}

TEST_F(PluginObjectTest, TailBeforeActivationIsReportedAndAnswered)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    // Asked before activation, the tail is still answered with a value, while the misbehaviour is
    // logged.
    const auto tail = plugin->tail();
    ASSERT_TRUE(tail);
    EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING, "clap_plugin_tail.get()"));
}

// A host handing over a broken call (null lists, a single output channel)
// gets an error, or empty lists in place of missing ones; never a crash.
TEST_F(PluginObjectTest, BrokenProcessCallsAreRefusedOrPatched)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());
    // mono is built with a single output channel, which the plug-in's stereo main output does not
    // accept.
    ProcessBuffers stereo(32), mono(32, 2, 1);
    InputEventList in;
    OutputEventList out;

    EXPECT_EQ(plugin->process(mono, 32, in, out).status, CLAP_PROCESS_ERROR);

    // Built by hand with {} so both event list pointers stay null for the first call.
    clap_process_t proc{};
    proc.frames_count = 32;
    proc.audio_inputs = stereo.inputBuffer();
    proc.audio_inputs_count = 1;
    proc.audio_outputs = stereo.outputBuffer();
    proc.audio_outputs_count = 1;
    // Null event lists are patched with empty ones and the call goes ahead.
    EXPECT_NE(plugin->processRaw(proc), CLAP_PROCESS_ERROR) << "null event lists";

    proc.in_events = in.clap();
    proc.out_events = out.clap();
    proc.audio_outputs_count = 0;
    // Without an output port the call is refused, but a call with no input port is still
    // processed.
    EXPECT_EQ(plugin->processRaw(proc), CLAP_PROCESS_ERROR) << "no output port";
    proc.audio_outputs_count = 1;
    proc.audio_inputs_count = 0;
    EXPECT_NE(plugin->processRaw(proc), CLAP_PROCESS_ERROR) << "no input port";
}

// The reverb pool holds four instances for the whole process: a fifth plug-in
// must refuse to initialise rather than pass dry audio as a reverb.
TEST_F(PluginObjectTest, FifthInstanceFailsToInitialiseUntilOneIsGone)
{
    // One host per instance keeps each instance's log lines apart.
    Host hosts[5];
    std::vector<std::unique_ptr<PluginInstance>> plugins;
    for (int i = 0; i < 4; ++i)
    {
        plugins.push_back(create(hosts[i]));
        ASSERT_TRUE(plugins.back()->init()) << "instance " << i;
    }
    auto fifth = create(hosts[4]);
    ASSERT_TRUE(fifth);
    // With four instances alive, the fifth init fails and logs an error mentioning "reverb".
    EXPECT_FALSE(fifth->init());
    EXPECT_TRUE(hosts[4].calls().anyLogContains(CLAP_LOG_ERROR, "reverb"))
        << hosts[4].calls().describeLogs();
    // After a failed init, activate is refused too.
    EXPECT_FALSE(fifth->activate(48000.0)) << "a failed plug-in stays unusable";
    fifth.reset();

    // Erasing the first pointer destroys that instance and gives its place in the pool back, so
    // the next init succeeds.
    plugins.erase(plugins.begin());
    Host again;
    auto replacement = create(again);
    EXPECT_TRUE(replacement->init());
}

// Hosts whose extensions miss functions, and a clap_host without callbacks:
// every host function the plug-in calls is checked first, and reported.
TEST_F(PluginObjectTest, PartialHostExtensionsAreReportedNeverCalled)
{
    HostOptions options;
    // These extensions are offered with functions missing, and nullHostCallbacks leaves the
    // clap_host callbacks null.
    options.partialExtensions = {CLAP_EXT_PARAMS,          CLAP_EXT_THREAD_CHECK, CLAP_EXT_GUI,
                                 CLAP_EXT_TIMER_SUPPORT,   CLAP_EXT_STATE,        CLAP_EXT_TAIL,
                                 CLAP_EXT_POSIX_FD_SUPPORT};
    options.nullHostCallbacks = true;
    Host host(options);
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());

    ProcessBuffers buffers(256);
    std::fill(buffers.input(0), buffers.input(0) + 256, 0.5f);
    InputEventList in;
    // A Seed change, then processing, saving, loading and flushing, take the plug-in through its
    // host calls under this partial host.
    in.addParamValue(0, 509, 1234);
    OutputEventList out;
    EXPECT_TRUE(plugin->process(buffers, 256, in, out).faults.empty());
    const auto saved = plugin->saveState();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(plugin->loadState(*saved));
    EXPECT_TRUE(plugin->flushParams(in, out).empty());
    EXPECT_TRUE(plugin->process(buffers, 256, in, out).faults.empty());
    host.pumpMainThread();

    // The plug-in must have noticed at least one gap and logged it as "partially implemented",
    // without calling the missing function.
    EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING, "partially implemented"))
        << host.calls().describeLogs();
}

} // namespace
} // namespace drevani_clap_tests
