// A minimal CLAP plug-in used only to prove the test host: a stereo gain with one
// parameter, state, a timer and a file descriptor, plus variants that break the rules
// the host checks (writing past the frame count, NaN output, ...).

#include <clap/clap.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fake
{
// Each instance takes its fault from kVariants; process applies it after the normal gain pass, so
// each variant breaks one rule on top of otherwise correct audio.
enum class Fault
{
    None,
    Overrun,        // writes 3 frames past the frame count
    WritesBefore,   // writes the frame before frame 0
    NaN,            // a NaN in the middle of the output
    Infinite,       // an infinite sample
    Subnormal,      // a subnormal sample
    WritesInput,    // scribbles on the input buffer
    SkipsFrame,     // leaves the last frame unwritten
    UnsortedEvents, // pushes output events out of time order
};

struct Variant
{
    const char *id;
    Fault fault;
};

// Each entry becomes the descriptor at the same index in gDescriptors, and factoryCreate matches
// the requested id against this table by exact string comparison.
constexpr Variant kVariants[] = {
    {"org.kestrivale.test.passthrough", Fault::None},
    {"org.kestrivale.test.fault.overrun", Fault::Overrun},
    {"org.kestrivale.test.fault.writes-before", Fault::WritesBefore},
    {"org.kestrivale.test.fault.nan", Fault::NaN},
    {"org.kestrivale.test.fault.infinite", Fault::Infinite},
    {"org.kestrivale.test.fault.subnormal", Fault::Subnormal},
    {"org.kestrivale.test.fault.writes-input", Fault::WritesInput},
    {"org.kestrivale.test.fault.skips-frame", Fault::SkipsFrame},
    {"org.kestrivale.test.fault.unsorted-events", Fault::UnsortedEvents},
};
constexpr uint32_t kVariantCount = sizeof(kVariants) / sizeof(kVariants[0]);

constexpr clap_id kGainId = 7;
const char *const kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO,
                                 nullptr};

// Filled by entryInit, so these descriptors hold nothing until the host has called the entry's
// init.
clap_plugin_descriptor_t gDescriptors[kVariantCount];

struct Plugin
{
    clap_plugin_t clap{};
    const clap_host_t *host{nullptr};
    Fault fault{Fault::None};
    const clap_host_log_t *log{nullptr};
    const clap_host_thread_check_t *threads{nullptr};
    const clap_host_params_t *hostParams{nullptr};
    const clap_host_timer_support_t *timers{nullptr};
    const clap_host_posix_fd_support_t *fds{nullptr};
    // Written by the host's register_timer, which init calls only when both register and
    // unregister were found, so destroy can unregister whenever it is valid.
    clap_id timerId{CLAP_INVALID_ID};
    // Stays -1 unless init found the fd functions and pipe succeeded; destroy uses pipeFds[0] >= 0
    // to decide whether to unregister and close both ends.
    int pipeFds[2]{-1, -1};
    bool active{false};
    // Makes process ask for a main-thread callback only on its first block per instance.
    bool callbackAsked{false};
    std::atomic<float> gain{1.f}; // written by the audio side, read by get_value

    void say(clap_log_severity severity, const char *text) const
    {
        if (log && log->log)
            log->log(host, severity, text);
    }
    bool onMain() const
    {
        // A host without the thread-check extension, or without this function, counts as being on
        // the right thread, so the checks only log when the host can answer.
        return !threads || !threads->is_main_thread || threads->is_main_thread(host);
    }
    bool onAudio() const
    {
        return !threads || !threads->is_audio_thread || threads->is_audio_thread(host);
    }
};

// Recovers the instance from plugin_data, which factoryCreate points at the owning Plugin.
Plugin *self(const clap_plugin_t *p)
{
    return static_cast<Plugin *>(p->plugin_data);
}

template <typename T> const T *hostExt(const clap_host_t *host, const char *id)
{
    // Yields nullptr when there is no host or no get_extension, so callers must check the pointer
    // and each function inside it.
    return host && host->get_extension ? static_cast<const T *>(host->get_extension(host, id))
                                       : nullptr;
}

bool init(const clap_plugin_t *p)
{
    auto *s = self(p);
    // Every host extension is looked up once here; the rest of the plug-in only tests these cached
    // pointers.
    s->log = hostExt<clap_host_log_t>(s->host, CLAP_EXT_LOG);
    s->threads = hostExt<clap_host_thread_check_t>(s->host, CLAP_EXT_THREAD_CHECK);
    s->hostParams = hostExt<clap_host_params_t>(s->host, CLAP_EXT_PARAMS);
    s->timers = hostExt<clap_host_timer_support_t>(s->host, CLAP_EXT_TIMER_SUPPORT);
    s->fds = hostExt<clap_host_posix_fd_support_t>(s->host, CLAP_EXT_POSIX_FD_SUPPORT);
    if (!s->onMain())
        s->say(CLAP_LOG_HOST_MISBEHAVING, "init off the main thread");
    if (s->timers && s->timers->register_timer && s->timers->unregister_timer)
        s->timers->register_timer(s->host, 50, &s->timerId);
    // The host is asked to watch the pipe's read end.
    if (s->fds && s->fds->register_fd && s->fds->unregister_fd && ::pipe(s->pipeFds) == 0)
        s->fds->register_fd(s->host, s->pipeFds[0], CLAP_POSIX_FD_READ);
    s->say(CLAP_LOG_INFO, "fake init");
    return true;
}

void destroy(const clap_plugin_t *p)
{
    auto *s = self(p);
    if (s->timerId != CLAP_INVALID_ID)
        s->timers->unregister_timer(s->host, s->timerId);
    if (s->pipeFds[0] >= 0)
    {
        s->fds->unregister_fd(s->host, s->pipeFds[0]);
        ::close(s->pipeFds[0]);
        ::close(s->pipeFds[1]);
    }
    // Frees the Plugin that factoryCreate allocated; the clap_plugin_t the host holds lives inside
    // it, so the host's pointer is dead afterwards.
    delete s;
}

bool activate(const clap_plugin_t *p, double, uint32_t, uint32_t)
{
    auto *s = self(p);
    if (!s->onMain())
        s->say(CLAP_LOG_HOST_MISBEHAVING, "activate off the main thread");
    s->active = true;
    return true;
}

void deactivate(const clap_plugin_t *p)
{
    self(p)->active = false;
}
bool startProcessing(const clap_plugin_t *)
{
    return true;
}
void stopProcessing(const clap_plugin_t *) {}
void reset(const clap_plugin_t *) {}

// Builds a gain value event for output; CLAP_EVENT_DONT_RECORD keeps it out of automation
// recording, and the -1 fields make it apply to every note, port, channel and key.
void pushValue(const clap_output_events_t *out, uint32_t time, double value)
{
    clap_event_param_value_t ev{};
    ev.header = {sizeof(ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE,
                 CLAP_EVENT_DONT_RECORD};
    ev.param_id = kGainId;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    out->try_push(out, &ev.header);
}

// Applies a gain event and echoes it; returns false for events it does not know.
bool handle(Plugin *s, const clap_event_header_t *h, const clap_output_events_t *out,
            uint32_t echoTime)
{
    // A null header, another event space or another event type counts as unknown and changes
    // nothing.
    if (!h || h->space_id != CLAP_CORE_EVENT_SPACE_ID || h->type != CLAP_EVENT_PARAM_VALUE)
        return false;
    auto *ev = reinterpret_cast<const clap_event_param_value_t *>(h);
    if (ev->param_id != kGainId || !std::isfinite(ev->value))
        return false;
    // Stores the value clamped to 0..2 but echoes the unclamped one: an event of 3.5 sets gain to
    // 2.0 and pushes 3.5.
    s->gain = float(std::fmin(2.0, std::fmax(0.0, ev->value)));
    if (out)
        pushValue(out, echoTime, ev->value);
    return true;
}

clap_process_status process(const clap_plugin_t *p, const clap_process_t *proc)
{
    auto *s = self(p);
    // Processing while deactivated fails the block without touching any buffer.
    if (!s->active)
    {
        s->say(CLAP_LOG_HOST_MISBEHAVING, "process while inactive");
        return CLAP_PROCESS_ERROR;
    }
    if (!s->onAudio())
        s->say(CLAP_LOG_HOST_MISBEHAVING, "process off the audio thread");
    // Needs a main output with at least two 32-bit channels; with no usable input the output is
    // silence.
    if (!proc->audio_outputs_count || !proc->audio_outputs ||
        proc->audio_outputs[0].channel_count < 2 || !proc->audio_outputs[0].data32)
        return CLAP_PROCESS_ERROR;
    float **outs = proc->audio_outputs[0].data32;
    const bool haveIn = proc->audio_inputs_count && proc->audio_inputs &&
                        proc->audio_inputs[0].data32 && proc->audio_inputs[0].channel_count >= 2;
    float **ins = haveIn ? proc->audio_inputs[0].data32 : nullptr;
    const uint32_t n = proc->frames_count;
    // next is a cursor into the input events that only moves forward, so events are applied in
    // list order.
    const uint32_t events = proc->in_events->size(proc->in_events);
    uint32_t next = 0;

    for (uint32_t i = 0; i < n; ++i)
    {
        // Sample-accurate: apply every event due at this frame.
        while (next < events)
        {
            auto *h = proc->in_events->get(proc->in_events, next);
            // The cursor stops at the first event timed after the current frame; an event at frame
            // i changes the gain already used for frame i. A null header still reaches handle,
            // which ignores it.
            if (h && h->time > i)
                break;
            handle(s, h, proc->out_events, h ? h->time : 0);
            ++next;
        }
        const float g = s->gain;
        for (int c = 0; c < 2; ++c)
            outs[c][i] = ins ? ins[c][i] * g : 0.f;
    }
    // Events at or beyond the block's end are applied after the last frame and echoed at n - 1:
    // with n = 64 an event at 100 is echoed at 63, and with n = 0 at 0.
    for (; next < events; ++next)
        handle(s, proc->in_events->get(proc->in_events, next), proc->out_events, n ? n - 1 : 0);

    switch (s->fault)
    {
    case Fault::Overrun:
        // Writes frames n to n + 2 of the left channel, outside the frame count.
        for (uint32_t i = n; i < n + 3; ++i)
            outs[0][i] = 0.5f;
        break;
    case Fault::WritesBefore:
        // Index -1 is the slot just before the right channel's frame 0.
        outs[1][-1] = 0.25f;
        break;
    case Fault::NaN:
        if (n)
            outs[0][n / 2] = std::nanf("");
        break;
    case Fault::Infinite:
        if (n)
            outs[1][n / 2] = INFINITY;
        break;
    case Fault::Subnormal:
        // 1e-40f lies below the smallest normal float, about 1.18e-38, so it is stored as a
        // subnormal.
        if (n)
            outs[0][0] = 1e-40f;
        break;
    case Fault::WritesInput:
        if (ins && n)
            ins[0][0] += 1.f;
        break;
    case Fault::SkipsFrame:
        if (n)
        {
            // Overwrites the last frame of both channels, which the gain pass had already written,
            // with NaN.
            outs[0][n - 1] = std::nanf("");
            outs[1][n - 1] = std::nanf("");
        }
        break;
    case Fault::UnsortedEvents:
        if (n > 1)
        {
            // Pushed after any echoes, last frame first and frame 0 second, so the output list's
            // times run backwards.
            pushValue(proc->out_events, n - 1, 1.0);
            pushValue(proc->out_events, 0, 1.0);
        }
        break;
    case Fault::None:
        break;
    }

    // Only the first processed block asks for the callback; onMainThread answers it with a values
    // rescan.
    if (!s->callbackAsked && s->host->request_callback)
    {
        s->callbackAsked = true;
        s->host->request_callback(s->host);
    }
    return CLAP_PROCESS_CONTINUE;
}

// Audio ports: one stereo main port each way.
uint32_t portsCount(const clap_plugin_t *, bool)
{
    return 1;
}
bool portsGet(const clap_plugin_t *, uint32_t index, bool isInput, clap_audio_port_info_t *info)
{
    if (index != 0)
        return false;
    std::memset(info, 0, sizeof *info);
    // Distinct ids let a host tell the ports apart; in_place_pair set to CLAP_INVALID_ID below
    // means the input and output buffers are not paired for in-place processing.
    info->id = isInput ? 1 : 2;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "In" : "Out");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}
const clap_plugin_audio_ports_t kPorts{&portsCount, &portsGet};

uint32_t paramsCount(const clap_plugin_t *)
{
    return 1;
}
bool paramsInfo(const clap_plugin_t *, uint32_t index, clap_param_info_t *info)
{
    if (index != 0)
        return false;
    std::memset(info, 0, sizeof *info);
    info->id = kGainId;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    std::snprintf(info->name, sizeof info->name, "Gain");
    std::snprintf(info->module, sizeof info->module, "Main");
    info->min_value = 0;
    info->max_value = 2;
    info->default_value = 1;
    return true;
}
bool paramsValue(const clap_plugin_t *p, clap_id id, double *value)
{
    // Only the gain id is known; the reported value is the atomic that process writes.
    if (id != kGainId)
        return false;
    *value = self(p)->gain;
    return true;
}
bool paramsToText(const clap_plugin_t *, clap_id id, double value, char *buffer, uint32_t size)
{
    if (id != kGainId || !buffer || size == 0)
        return false;
    // Three decimals, so 1.23456 shows as 1.235.
    std::snprintf(buffer, size, "%.3f", value);
    return true;
}
bool paramsFromText(const clap_plugin_t *, clap_id id, const char *text, double *value)
{
    if (id != kGainId || !text)
        return false;
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    // Fails only when strtod read no number; trailing text is accepted, so 1.5dB gives 1.5.
    if (end == text)
        return false;
    *value = v;
    return true;
}
void paramsFlush(const clap_plugin_t *p, const clap_input_events_t *in,
                 const clap_output_events_t *out)
{
    // A null list counts as empty, and every event is echoed at time 0 because a flush has no
    // block to place it in.
    const uint32_t n = in ? in->size(in) : 0;
    for (uint32_t i = 0; i < n; ++i)
        handle(self(p), in->get(in, i), out, 0);
}
const clap_plugin_params_t kParams{&paramsCount,  &paramsInfo,     &paramsValue,
                                   &paramsToText, &paramsFromText, &paramsFlush};

// State: the text "gain=<value>", written and read in as many pieces as the stream wants.
bool stateSave(const clap_plugin_t *p, const clap_ostream_t *stream)
{
    char text[64];
    // With gain 1 this produces the 13 characters gain=1.000000.
    const int len = std::snprintf(text, sizeof text, "gain=%.6f", double(self(p)->gain));
    int written = 0;
    int stalls = 0;
    while (written < len)
    {
        const int64_t n = stream->write(stream, text + written, uint64_t(len - written));
        // A negative result fails the save at once; zero-length writes count as stalls, and the
        // 101st over the whole save gives up rather than looping forever.
        if (n < 0 || (n == 0 && ++stalls > 100))
            return false;
        // Partial writes advance the offset, so the stream may take the text in any piece sizes.
        written += int(n);
    }
    return true;
}
bool stateLoad(const clap_plugin_t *p, const clap_istream_t *stream)
{
    std::string text;
    char chunk[5]; // deliberately small: the host's own chunking is what is tested
    for (;;)
    {
        // A read of 0 marks the end; any negative result fails the load before the text is looked
        // at.
        const int64_t n = stream->read(stream, chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        text.append(chunk, std::size_t(n));
    }
    // rfind starting at position 0 only matches at the start, so the text must begin with gain=.
    if (text.rfind("gain=", 0) != 0)
        return false;
    // strtod parses what follows the five-character prefix; with no digits it yields 0, so gain=
    // alone loads a gain of 0.
    self(p)->gain = float(std::strtod(text.c_str() + 5, nullptr));
    return true;
}
const clap_plugin_state_t kState{&stateSave, &stateLoad};

uint32_t tailGet(const clap_plugin_t *)
{
    // A tail of 0 tells the host that output ends when input does.
    return 0;
}
const clap_plugin_tail_t kTail{&tailGet};

void onTimer(const clap_plugin_t *p, clap_id id)
{
    // Only logs the timer id, so tests can see in the host's log that the timer fired.
    self(p)->say(CLAP_LOG_DEBUG, ("timer " + std::to_string(id)).c_str());
}
const clap_plugin_timer_support_t kTimer{&onTimer};

void onFd(const clap_plugin_t *p, int fd, clap_posix_fd_flags_t flags)
{
    // Logs the descriptor and the flags it was woken for.
    self(p)->say(CLAP_LOG_DEBUG,
                 ("fd " + std::to_string(fd) + " flags " + std::to_string(flags)).c_str());
}
const clap_plugin_posix_fd_support_t kFd{&onFd};

// Only these six extensions are offered; any other id gets nullptr.
const void *getExtension(const clap_plugin_t *, const char *id)
{
    if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS))
        return &kPorts;
    if (!std::strcmp(id, CLAP_EXT_PARAMS))
        return &kParams;
    if (!std::strcmp(id, CLAP_EXT_STATE))
        return &kState;
    if (!std::strcmp(id, CLAP_EXT_TAIL))
        return &kTail;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT))
        return &kTimer;
    if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT))
        return &kFd;
    return nullptr;
}

void onMainThread(const clap_plugin_t *p)
{
    auto *s = self(p);
    if (!s->onMain())
        s->say(CLAP_LOG_HOST_MISBEHAVING, "on_main_thread off the main thread");
    s->say(CLAP_LOG_INFO, "main-thread callback");
    // Asks the host to re-read parameter values, since events in process may have changed gain.
    if (s->hostParams && s->hostParams->rescan)
        s->hostParams->rescan(s->host, CLAP_PARAM_RESCAN_VALUES);
}

uint32_t factoryCount(const clap_plugin_factory_t *)
{
    return kVariantCount;
}

const clap_plugin_descriptor_t *factoryDescriptor(const clap_plugin_factory_t *, uint32_t index)
{
    // An out-of-range index gives nullptr instead of reading past gDescriptors.
    return index < kVariantCount ? &gDescriptors[index] : nullptr;
}

const clap_plugin_t *factoryCreate(const clap_plugin_factory_t *, const clap_host_t *host,
                                   const char *id)
{
    // Refuses a missing host or id, and a host whose CLAP version clap_version_is_compatible
    // rejects.
    if (!host || !id || !clap_version_is_compatible(host->clap_version))
        return nullptr;
    for (uint32_t i = 0; i < kVariantCount; ++i)
    {
        if (std::strcmp(id, kVariants[i].id) != 0)
            continue;
        // The host releases this allocation by calling destroy on the returned clap_plugin_t.
        auto *s = new Plugin;
        s->host = host;
        s->fault = kVariants[i].fault;
        s->clap.desc = &gDescriptors[i];
        s->clap.plugin_data = s;
        s->clap.init = &init;
        s->clap.destroy = &destroy;
        s->clap.activate = &activate;
        s->clap.deactivate = &deactivate;
        s->clap.start_processing = &startProcessing;
        s->clap.stop_processing = &stopProcessing;
        s->clap.reset = &reset;
        s->clap.process = &process;
        s->clap.get_extension = &getExtension;
        s->clap.on_main_thread = &onMainThread;
        return &s->clap;
    }
    return nullptr;
}

const clap_plugin_factory_t kFactory{&factoryCount, &factoryDescriptor, &factoryCreate};

// Called by the host before it uses the factory; fills every descriptor from kVariants, using the
// variant id as both id and name.
bool entryInit(const char *)
{
    for (uint32_t i = 0; i < kVariantCount; ++i)
    {
        auto &d = gDescriptors[i];
        d.clap_version = CLAP_VERSION;
        d.id = kVariants[i].id;
        d.name = kVariants[i].id;
        d.vendor = "Kestrivale";
        d.url = "";
        d.manual_url = "";
        d.support_url = "";
        d.version = "0.0.1";
        d.description = "test fixture";
        d.features = kFeatures;
    }
    return true;
}
void entryDeinit() {}
const void *entryFactory(const char *id)
{
    // Only the plug-in factory is served; null and any other factory id get nullptr.
    return id && !std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) ? &kFactory : nullptr;
}
} // namespace fake

// The exported symbol a host looks up after loading the module; it ties the entry functions above
// to the module.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT, &fake::entryInit, &fake::entryDeinit, &fake::entryFactory};
