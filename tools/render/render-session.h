#pragma once

#include "render/render-options.h"
#include "render/wav-file.h"
#include "testhost/test-host.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrivale::drevani::render
{
// The .clap to load: the option, else this build's plug-in, else ~/.clap/Drevani Reverb.clap.
std::string resolvePluginPath(const RenderOptions &options);

// Turns "name=value" settings into parameter value events: names match case-, blank- and
// punctuation-insensitively, ids by number; values are plain numbers within the
// parameter's range or texts the plug-in reads. False with the reason in `error`.
bool settingsToEvents(const testhost::PluginInstance &plugin,
                      const std::vector<ParamSetting> &settings, testhost::InputEventList &events,
                      std::string &error);

void printParams(const testhost::PluginInstance &plugin, std::ostream &out);

struct RenderReport
{
    uint64_t inputFrames{0};
    uint64_t outputFrames{0};
    double seconds{0};                 // wall time of the processing alone
    std::vector<std::string> faults;   // what the host's checks found
    std::vector<std::string> logLines; // the plug-in's warnings and worse
};

// Loads the plug-in, renders the input through it and writes the output. False with the
// reason in `error` when nothing could be rendered; faults of the plug-in are reported
// in `report` and the output is still written.
bool renderFile(const RenderOptions &options, RenderReport &report, std::string &error);
} // namespace kestrivale::drevani::render
