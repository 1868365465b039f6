/*
 * Wraps one CLAP plug-in instance for tests. create() asks the module's plug-in factory for it and
 * attaches it to the Host, and the destructor undoes this in host order. Lifecycle calls go
 * straight to the plug-in and keep active and processing flags. start/stop, reset, process and
 * active flushes go through onAudioSide, which either hands the call to the Host's audio thread
 * and waits, or runs it here under the audio role. process() builds the clap_process from
 * ProcessBuffers and the event lists, then collects faults from the status, buffers and output
 * events into the result and into allFaults, which const parameter queries also append to.
 */
#include "testhost/plugin-instance.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kestrivale::drevani::testhost
{
std::unique_ptr<PluginInstance> PluginInstance::create(PluginModule &module, Host &host,
                                                       const std::string &pluginId,
                                                       std::string &error)
{
    auto *factory = module.pluginFactory();
    if (!factory || !factory->create_plugin)
    {
        error = "the module offers no plug-in factory";
        return nullptr;
    }
    // Passes the Host's clap_host; the plug-in is only created here, and init() is a separate
    // later call.
    auto *plugin = factory->create_plugin(factory, host.clap(), pluginId.c_str());
    if (!plugin)
    {
        error = "the factory created no plug-in for id '" + pluginId + "'";
        return nullptr;
    }
    // The Host stays linked to this plug-in for the instance's lifetime; the destructor attaches
    // null again before destroying it.
    host.attach(plugin);
    return std::unique_ptr<PluginInstance>(new PluginInstance(host, plugin));
}

// Teardown runs in CLAP order: stop processing, deactivate, detach from the Host, then destroy.
// The flags decide which of the first two steps are still needed.
PluginInstance::~PluginInstance()
{
    if (processing)
        stopProcessing();
    if (active)
        deactivate();
    owner.attach(nullptr);
    instance->destroy(instance);
}

bool PluginInstance::init()
{
    return instance->init(instance);
}

bool PluginInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    const bool ok = instance->activate(instance, sampleRate, minFrames, maxFrames);
    // A failed activate never clears the flag, so failing on an already active instance leaves it
    // marked active and the destructor still deactivates.
    active = active || ok;
    return ok;
}

void PluginInstance::deactivate()
{
    instance->deactivate(instance);
    active = false;
    // Deactivation also ends processing, so the destructor does not call stop_processing
    // afterwards.
    processing = false;
}

void PluginInstance::onAudioSide(const std::function<void()> &task)
{
    if (dispatch == Dispatch::AudioThread)
    {
        // run() blocks until the audio thread has finished the task, so the locals the lambdas
        // capture by reference stay valid.
        owner.audioThread().run(task);
        return;
    }
    // The calling thread holds the audio role only for this task; the scope restores its previous
    // role on return.
    ThreadRoleScope audioRole(ThreadRole::Audio);
    task();
}

bool PluginInstance::startProcessing()
{
    bool ok = false;
    onAudioSide([&] { ok = instance->start_processing(instance); });
    processing = processing || ok;
    return ok;
}

void PluginInstance::stopProcessing()
{
    onAudioSide([&] { instance->stop_processing(instance); });
    processing = false;
}

void PluginInstance::reset()
{
    onAudioSide([&] { instance->reset(instance); });
}

clap_process_status PluginInstance::processRaw(const clap_process_t &process)
{
    clap_process_status status = CLAP_PROCESS_ERROR;
    onAudioSide([&] { status = instance->process(instance, &process); });
    return status;
}

ProcessResult PluginInstance::process(ProcessBuffers &buffers, uint32_t frames,
                                      const InputEventList &in, OutputEventList &out)
{
    ProcessResult result;
    // An oversized request is a test mistake. It is recorded as a fault without calling the
    // plug-in or advancing steady time; e.g. buffers of 512 and frames 600 end here.
    if (frames > buffers.maxFrames())
    {
        result.faults.push_back("test error: " + std::to_string(frames) +
                                " frames exceed the buffers' " +
                                std::to_string(buffers.maxFrames()));
        allFaults.insert(allFaults.end(), result.faults.begin(), result.faults.end());
        return result;
    }
    buffers.prepare(frames);
    // Only events this call appends are checked; anything already in the list before this index is
    // skipped.
    const std::size_t firstOut = out.size();

    clap_process_t p{};
    p.steady_time = steady;
    p.frames_count = frames;
    p.transport = transportInfo;
    p.audio_inputs = buffers.inputBuffer();
    // Without an input port, both the buffer pointer and the count are empty (null and 0).
    p.audio_inputs_count = buffers.inputPortPresent() ? 1 : 0;
    p.audio_outputs = buffers.outputBuffer();
    p.audio_outputs_count = 1;
    p.in_events = in.clap();
    p.out_events = out.clap();

    result.status = processRaw(p);
    // Steady time advances by the frame count whatever the status; e.g. two 512-frame calls see
    // steady_time 0, then 512.
    steady += frames;

    // A status outside the CLAP_PROCESS_ERROR..CLAP_PROCESS_SLEEP range gets a fault, but the
    // buffer and event checks below still run.
    if (result.status < CLAP_PROCESS_ERROR || result.status > CLAP_PROCESS_SLEEP)
        result.faults.push_back("process returned unknown status " + std::to_string(result.status));
    // After an error status the output is not expected to be valid, so only guards and inputs are
    // checked.
    auto bufferFaults = buffers.check(frames, result.status != CLAP_PROCESS_ERROR);
    result.faults.insert(result.faults.end(), bufferFaults.begin(), bufferFaults.end());
    auto eventFaults = out.check(frames, firstOut);
    result.faults.insert(result.faults.end(), eventFaults.begin(), eventFaults.end());
    // The input list counts its own out-of-range reads; one fault covers any number of them.
    if (in.outOfRangeGets() > 0)
        result.faults.push_back("plug-in asked for input events outside the list");
    allFaults.insert(allFaults.end(), result.faults.begin(), result.faults.end());
    return result;
}

std::vector<std::string> PluginInstance::flushParams(const InputEventList &in, OutputEventList &out)
{
    auto *ext = params();
    if (!ext || !ext->flush)
        return {"plug-in has no params.flush"};
    const std::size_t firstOut = out.size();
    if (active)
        onAudioSide([&] { ext->flush(instance, in.clap(), out.clap()); });
    else
        ext->flush(instance, in.clap(), out.clap());
    auto faults = out.check(0, firstOut);
    allFaults.insert(allFaults.end(), faults.begin(), faults.end());
    return faults;
}

std::vector<clap_param_info_t> PluginInstance::paramInfos() const
{
    std::vector<clap_param_info_t> out;
    auto *ext = params();
    if (!ext || !ext->count || !ext->get_info)
        return out;
    const uint32_t n = ext->count(instance);
    for (uint32_t i = 0; i < n; ++i)
    {
        clap_param_info_t info{};
        // Indices whose get_info fails are skipped, so a position in the result need not equal the
        // plug-in's index.
        if (ext->get_info(instance, i, &info))
            out.push_back(info);
    }
    return out;
}

namespace
{
std::string lower(std::string s)
{
    // Each char passes through unsigned char, since std::tolower on a negative char is undefined.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool allDigits(const std::string &s)
{
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
} // namespace

std::optional<clap_param_info_t> PluginInstance::findParam(const std::string &nameOrId) const
{
    const auto infos = paramInfos();
    // Up to ten digits are parsed as an id, which cannot overflow unsigned long long; e.g. "007"
    // looks up id 7, and a ten-digit value beyond the clap_id range matches nothing. Longer digit
    // strings and anything else are matched as names.
    if (allDigits(nameOrId) && nameOrId.size() < 11)
    {
        const unsigned long long id = std::stoull(nameOrId);
        for (const auto &info : infos)
            if (info.id == id)
                return info;
        // A numeric string never falls back to a name match, so a parameter named "12" cannot be
        // found this way.
        return std::nullopt;
    }
    const auto wanted = lower(nameOrId);
    for (const auto &info : infos)
    {
        // strnlen stops at the array size, so a name the plug-in left unterminated is cut there
        // instead of being read past.
        const std::string name(info.name, strnlen(info.name, sizeof info.name));
        if (lower(name) == wanted)
            return info;
    }
    return std::nullopt;
}

std::optional<double> PluginInstance::paramValue(clap_id id) const
{
    auto *ext = params();
    double v = 0;
    if (!ext || !ext->get_value || !ext->get_value(instance, id, &v))
        return std::nullopt;
    return v;
}

std::optional<std::string> PluginInstance::valueToText(clap_id id, double value) const
{
    auto *ext = params();
    // Room for the name-sized texts hosts usually offer, plus a canary past the end.
    char buffer[CLAP_NAME_SIZE + 1];
    std::memset(buffer, 0x7f, sizeof buffer);
    if (!ext || !ext->value_to_text ||
        !ext->value_to_text(instance, id, value, buffer, CLAP_NAME_SIZE))
        return std::nullopt;
    // A changed canary is a fault even when value_to_text reported success, and no text is
    // returned.
    if (buffer[CLAP_NAME_SIZE] != 0x7f)
    {
        allFaults.push_back("value_to_text wrote past its buffer for id " + std::to_string(id));
        return std::nullopt;
    }
    // The terminator must lie inside the advertised size; otherwise std::string(buffer) would read
    // on into the canary byte.
    if (std::memchr(buffer, 0, CLAP_NAME_SIZE) == nullptr)
    {
        allFaults.push_back("value_to_text left its text unterminated for id " +
                            std::to_string(id));
        return std::nullopt;
    }
    return std::string(buffer);
}

std::optional<double> PluginInstance::textToValue(clap_id id, const std::string &text) const
{
    auto *ext = params();
    double v = 0;
    if (!ext || !ext->text_to_value || !ext->text_to_value(instance, id, text.c_str(), &v))
        return std::nullopt;
    return v;
}

std::optional<std::vector<uint8_t>> PluginInstance::saveState(const StreamPlan &plan) const
{
    auto *ext = state();
    if (!ext || !ext->save)
        return std::nullopt;
    MemoryOutStream stream(plan);
    // A failed save discards whatever bytes the stream had already collected.
    if (!ext->save(instance, stream.clap()))
        return std::nullopt;
    return stream.bytes();
}

bool PluginInstance::loadState(const std::vector<uint8_t> &bytes, const StreamPlan &plan) const
{
    auto *ext = state();
    if (!ext || !ext->load)
        return false;
    MemoryInStream stream(bytes, plan);
    return ext->load(instance, stream.clap());
}

std::optional<uint32_t> PluginInstance::tail() const
{
    auto *ext = tailExt();
    if (!ext || !ext->get)
        return std::nullopt;
    return ext->get(instance);
}
} // namespace kestrivale::drevani::testhost
