/*
 * Holds the steps behind a render: choosing the .clap file, turning typed settings into parameter
 * events, printing parameters, and rendering a file. `renderFile` reads the input, loads the
 * module, picks the plug-in id, then creates and initialises an instance. It flushes the settings,
 * activates, runs the offline render with timing, and writes the output. The instance lives in an
 * inner block, so it goes out of scope before the host's log is read. Warnings and worse from that
 * log go into the report.
 */
#include "render/render-session.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sys/stat.h>

namespace kestrivale::drevani::render
{
namespace th = testhost;

// An explicit path is returned unchecked. The build's plug-in is used only if `stat` finds it.
// With HOME unset, the fallback starts at "/.clap".
std::string resolvePluginPath(const RenderOptions &options)
{
    if (!options.pluginPath.empty())
        return options.pluginPath;
    struct stat info
    {
    };
    const std::string built = th::builtPluginPath();
    if (!built.empty() && ::stat(built.c_str(), &info) == 0)
        return built;
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.clap/Drevani Reverb.clap";
}

namespace
{
// Ids are tried first, so a key made of digits matches an id before any name. `strnlen` bounds the
// name because the fixed-size field need not end in a NUL within its size.
std::optional<clap_param_info_t> findSetting(const th::PluginInstance &plugin,
                                             const std::string &key)
{
    if (auto byId = plugin.findParam(key); byId)
        return byId;
    const auto wanted = normaliseParamName(key);
    for (const auto &info : plugin.paramInfos())
        if (normaliseParamName(std::string(info.name, strnlen(info.name, sizeof info.name))) ==
            wanted)
            return info;
    return std::nullopt;
}
} // namespace

bool settingsToEvents(const th::PluginInstance &plugin, const std::vector<ParamSetting> &settings,
                      th::InputEventList &events, std::string &error)
{
    for (const auto &s : settings)
    {
        const auto info = findSetting(plugin, s.key);
        if (!info)
        {
            error = "no parameter named '" + s.key + "' (see --list-params)";
            return false;
        }
        char *end = nullptr;
        // The whole text must parse as a number, so "60 %" goes to the plug-in's text conversion
        // instead. "nan" parses here and is caught by the range check below.
        double value = std::strtod(s.value.c_str(), &end);
        if (end == s.value.c_str() || *end != '\0')
        {
            const auto fromText = plugin.textToValue(info->id, s.value);
            if (!fromText)
            {
                error = "'" + s.value + "' is no value for " + info->name;
                return false;
            }
            value = *fromText;
        }
        // The range check applies to text-derived values too; a non-finite value also fails here.
        if (!std::isfinite(value) || value < info->min_value || value > info->max_value)
        {
            error = std::string(info->name) + " takes values from " +
                    std::to_string(info->min_value) + " to " + std::to_string(info->max_value) +
                    ", not " + s.value;
            return false;
        }
        // Each setting becomes an event at sample 0 carrying the parameter's cookie, in
        // command-line order.
        events.addParamValue(0, info->id, value, info->cookie);
    }
    return true;
}

void printParams(const th::PluginInstance &plugin, std::ostream &out)
{
    for (const auto &info : plugin.paramInfos())
    {
        // Shows the default as the plug-in's own text, or "?" when the plug-in gives none.
        const auto text = plugin.valueToText(info.id, info.default_value);
        out << info.id << "  " << info.name << "  [" << info.module << "]  " << info.min_value
            << " .. " << info.max_value << "  default " << info.default_value << " ("
            << (text ? *text : "?") << ")\n";
    }
}

bool renderFile(const RenderOptions &options, RenderReport &report, std::string &error)
{
    StereoSignal input;
    // The input is read before the plug-in is loaded, so a bad input path fails without loading
    // anything.
    if (!readAudioFile(options.inputPath, input, error))
        return false;
    report.inputFrames = input.left.size();

    const std::string path = resolvePluginPath(options);
    auto module = th::PluginModule::load(path, error);
    if (!module)
        return false;
    // Unlike `listParams`, a module with no descriptor is an error here rather than an empty id.
    std::string id = options.pluginId;
    if (id.empty())
    {
        auto *factory = module->pluginFactory();
        auto *desc = factory && factory->get_plugin_count(factory) > 0
                         ? factory->get_plugin_descriptor(factory, 0)
                         : nullptr;
        if (!desc || !desc->id)
        {
            error = "'" + path + "' offers no plug-in";
            return false;
        }
        id = desc->id;
    }

    th::Host host;
    {
        auto plugin = th::PluginInstance::create(*module, host, id, error);
        if (!plugin)
            return false;
        if (!plugin->init())
        {
            error = "the plug-in failed to initialise";
            return false;
        }
        // Processing on this thread avoids a thread hand-over per call, so
        // the timing is the plug-in's.
        plugin->setDispatch(th::Dispatch::Inline);

        // Settings go in through a flush before activation, so no ramp runs from the defaults.
        th::InputEventList settings;
        // Settings are resolved only after `init`, since names, ranges and text conversion come
        // from the instance. A bad setting returns before activation.
        if (!settingsToEvents(*plugin, options.params, settings, error))
            return false;
        if (settings.size() > 0)
        {
            th::OutputEventList ignored;
            plugin->flushParams(settings, ignored);
        }

        // Random plans use sizes up to 2048, so activation must allow that maximum.
        const uint32_t maxBlock = options.randomBlockSeed ? 2048 : options.blockSize;
        if (!plugin->activate(double(input.sampleRate), 1, maxBlock))
        {
            error =
                "the plug-in refused to activate at " + std::to_string(input.sampleRate) + " Hz";
            return false;
        }
        auto plan = options.randomBlockSeed ? th::BlockPlan::random(*options.randomBlockSeed)
                                            : th::BlockPlan::fixed(options.blockSize);
        // Rounds to whole frames: 0.01 s at 48000 Hz gives 480 frames.
        const auto tailFrames =
            static_cast<uint64_t>(std::llround(options.tailSeconds * input.sampleRate));

        const auto start = std::chrono::steady_clock::now();
        auto result = th::renderOffline(*plugin, input.left, input.right, std::move(plan), {},
                                        tailFrames, true);
        // The timing covers only the offline render, not file reading, loading or writing.
        report.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report.faults = std::move(result.faults);
        report.outputFrames = result.left.size();

        StereoSignal output;
        output.sampleRate = input.sampleRate;
        output.left = std::move(result.left);
        output.right = std::move(result.right);
        // Written even when `faults` is non-empty; only a write failure returns false.
        if (!writeWavFile(options.outputPath, output, options.floatOutput, error))
            return false;
    }
    // Keeps lines whose severity is at least `CLAP_LOG_WARNING`, each prefixed with its numeric
    // severity.
    for (const auto &line : host.calls().logLines())
        if (line.severity >= CLAP_LOG_WARNING)
        {
            std::string text = "severity ";
            text += std::to_string(line.severity);
            text += ": ";
            text += line.message;
            report.logLines.push_back(std::move(text));
        }
    return true;
}
} // namespace kestrivale::drevani::render
