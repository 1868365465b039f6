// The plug-in object's life cycle and the host's information queries. Audio
// processing and events live in drevani-plugin-process.cpp, state in
// drevani-plugin-state.cpp.

#include "drevani-plugin.h"

#include <cstring>
#include <exception>
#include <iostream>

#include <clapwrapper/vst3.h>

#include "engine/log.h"

#include "plugin-clap-entry-impl.h"
#include "vst3-info.h"

namespace kestrivale::drevani::clapimpl
{

DrevaniPlugin::DrevaniPlugin(const clap_host *host) : GuiLayer(getDescriptor(), host)
{
    engine = std::make_unique<Engine>();
    engine->host = host;
    attachEngine(*engine);
}

DrevaniPlugin::~DrevaniPlugin()
{
    // The editor may still reach into the engine: it goes first.
    closeEditor();
    engine.reset();
}

const clap_plugin *makePlugin(const clap_host *host, bool)
{
    try
    {
        auto *plugin = new DrevaniPlugin(host);
        return plugin->clapPlugin();
    }
    catch (const std::exception &e)
    {
        std::cerr << "Drevani Reverb could not be created: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "Drevani Reverb could not be created" << std::endl;
    }
    return nullptr;
}

bool DrevaniPlugin::init() noexcept
{
    // The reverb pool is shared by the whole process: an instance that found
    // it empty would pass dry audio while claiming to be a reverb.
    if (!engine->hasReverb())
    {
        const char *msg = "No reverb instance left: at most four Drevani Reverb instances can "
                          "run in one process";
        try
        {
            logLine(msg);
        }
        catch (...)
        {
        }
        log(CLAP_LOG_ERROR, msg);
        return false;
    }
    return true;
}

bool DrevaniPlugin::activate(double sampleRate, uint32_t, uint32_t) noexcept
{
    // The frame counts do not matter: the engine works in blocks of 8 whatever
    // the host sends. False only without a reverb instance, which init refused.
    return engine->setSampleRate(sampleRate);
}

void DrevaniPlugin::reset() noexcept {}

void DrevaniPlugin::onMainThread() noexcept
{
    engine->onMainThread();
}

const void *DrevaniPlugin::extension(const char *id) noexcept
{
    if (!std::strcmp(id, CLAP_PLUGIN_AS_VST3))
        return &vst3PluginInfo;
    return nullptr;
}

uint32_t DrevaniPlugin::tailGet() const noexcept
{
    return engine->isIdle() ? 0 : UINT32_MAX;
}

// ---- audio ports ---------------------------------------------------------------

uint32_t DrevaniPlugin::audioPortsCount(bool) const noexcept
{
    return 1;
}

bool DrevaniPlugin::audioPortsInfo(uint32_t index, bool isInput,
                                   clap_audio_port_info *info) const noexcept
{
    if (index != 0)
        return false;
    info->id = isInput ? inputPortId : outputPortId;
    std::memset(info->name, 0, sizeof(info->name));
    std::strncpy(info->name, isInput ? "Main In" : "Main Out", sizeof(info->name) - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}

// Both ports are always processed; the host may switch them as it likes.
bool DrevaniPlugin::audioPortsActivationSetActive(bool, uint32_t, bool, uint32_t) noexcept
{
    return true;
}

// ---- parameters ------------------------------------------------------------------

uint32_t DrevaniPlugin::paramsCount() const noexcept
{
    return static_cast<uint32_t>(engine->patch.params.size());
}

bool DrevaniPlugin::paramsInfo(uint32_t paramIndex, clap_param_info *info) const noexcept
{
    const auto &params = engine->patch.params;
    if (paramIndex >= params.size())
        return false;
    Param *p = params[paramIndex];
    info->id = p->meta.id;
    info->flags = static_cast<clap_param_info_flags>(p->meta.flags);
    // The host hands this back in its events: the audio side checks it by
    // address and then needs no lookup by id.
    info->cookie = p;
    // At most 254 bytes of text, always zero-terminated.
    std::memset(info->name, 0, sizeof(info->name));
    std::strncpy(info->name, p->meta.name.c_str(), sizeof(info->name) - 2);
    std::memset(info->module, 0, sizeof(info->module));
    std::strncpy(info->module, p->meta.groupName.c_str(), 254);
    info->min_value = static_cast<double>(p->meta.minVal);
    info->max_value = static_cast<double>(p->meta.maxVal);
    info->default_value = static_cast<double>(p->meta.defaultVal);
    return true;
}

bool DrevaniPlugin::isValidParamId(clap_id paramId) const noexcept
{
    const auto &map = engine->patch.paramMap;
    return map.find(paramId) != map.end();
}

bool DrevaniPlugin::paramsValue(clap_id paramId, double *value) noexcept
{
    return sst::plugininfra::patch_support::patchParamsValue(paramId, value, engine->patch);
}

bool DrevaniPlugin::paramsValueToText(clap_id paramId, double value, char *display,
                                      uint32_t size) noexcept
{
    // The text conversion allocates; running out of memory must not take the
    // host down with it.
    try
    {
        return sst::plugininfra::patch_support::patchParamsValueToText(paramId, value, display,
                                                                       size, engine->patch);
    }
    catch (...)
    {
        return false;
    }
}

bool DrevaniPlugin::paramsTextToValue(clap_id paramId, const char *display, double *value) noexcept
{
    try
    {
        return sst::plugininfra::patch_support::patchParamsTextToValue(paramId, display, value,
                                                                       engine->patch);
    }
    catch (...)
    {
        return false;
    }
}

} // namespace kestrivale::drevani::clapimpl
