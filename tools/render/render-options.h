#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrivale::drevani::render
{
// One "name=value" or "id=value" argument, as typed.
struct ParamSetting
{
    std::string key;
    std::string value;
};

struct RenderOptions
{
    std::string pluginPath; // empty: this build's plug-in, then ~/.clap/
    std::string pluginId;   // empty: the first plug-in the module offers
    std::string inputPath;
    std::string outputPath;
    std::string demoOutputPath; // set: only write the demo input there
    std::vector<ParamSetting> params;
    uint32_t blockSize{512};
    std::optional<uint32_t> randomBlockSeed; // random call sizes 1..2048 instead
    double tailSeconds{3.0};
    bool floatOutput{false};
    bool listParams{false};
    bool help{false};
};

// Parses the command line (without the program name). On error returns nothing and
// sets `error`.
std::optional<RenderOptions> parseOptions(const std::vector<std::string> &args, std::string &error);

const char *usageText();

// Lower-case letters and digits only, so "Diffusion Size", "diffusion-size" and
// "diffusionsize" (and "Mod(~)Amp" / "modamp") name the same parameter.
std::string normaliseParamName(const std::string &name);
} // namespace kestrivale::drevani::render
