/*
 * Turns the tool's command line into a `RenderOptions`. One pass sorts each argument into a known
 * option (taking the next argument as its value where needed), a "key=value" parameter setting, or
 * a positional file. A second step picks the mode from what was gathered: demo output, parameter
 * listing, or a render with two files or three (plug-in first). Numeric options go through a
 * strict whole-number check. Parameter names are reduced to lower-case letters and digits so that
 * spelling variants compare equal.
 */
#include "render/render-options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kestrivale::drevani::render
{
namespace
{
// The leading-digit test refuses blanks and signs that `strtoull` would otherwise accept; "-1"
// would wrap to a huge value. `errno` catches overflow and `*end` catches trailing text such as
// "12x". The range check then rejects "65537" against a maximum of 65536.
bool parseUnsigned(const std::string &text, uint32_t minValue, uint32_t maxValue, uint32_t &out)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < minValue || v > maxValue)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}
} // namespace

const char *usageText()
{
    return "usage: drevani-render [options] [PLUGIN.clap] IN.wav OUT.wav [param=value ...]\n"
           "       drevani-render --demo-input OUT.wav\n"
           "\n"
           "Renders IN.wav through the plug-in into OUT.wav (stereo, same sample rate).\n"
           "Parameters by name or id: mix=0.6 503=0.1 \"diffusion size=0.5\" seed=42;\n"
           "a value is the parameter's plain value or a text the plug-in reads (\"60 %\").\n"
           "\n"
           "options:\n"
           "  --plugin PATH        the .clap to load (default: this build's, else ~/.clap/Drevani "
           "Reverb.clap)\n"
           "  --plugin-id ID       which plug-in of the module (default: the first)\n"
           "  --block N            host block size, 1..65536 (default 512)\n"
           "  --random-blocks SEED random block sizes from 1 to 2048\n"
           "  --tail SECONDS       silence appended for the reverb to ring out, 0..600 (default "
           "3);\n"
           "                       rendering stops early once the plug-in sleeps\n"
           "  --float              write 32-bit float samples (default 24-bit PCM)\n"
           "  --list-params        print the plug-in's parameters and exit\n"
           "  --demo-input OUT.wav write a short drum-and-pluck test signal and exit\n"
           "  -h, --help           this text\n";
}

std::string normaliseParamName(const std::string &name)
{
    std::string out;
    for (unsigned char c : name)
        if (std::isalnum(c))
            out += static_cast<char>(std::tolower(c));
    return out;
}

std::optional<RenderOptions> parseOptions(const std::vector<std::string> &args, std::string &error)
{
    RenderOptions o;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string &a = args[i];
        // Advances `i` past the consumed value so the loop does not read it again as an argument.
        // At the end of the list it names the option in `error` and returns null.
        const auto value = [&](const char *what) -> const std::string *
        {
            if (i + 1 >= args.size())
            {
                error = std::string(a) + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "-h" || a == "--help")
        {
            o.help = true;
            // Help returns at once, so arguments after it are never checked, even invalid ones.
            return o;
        }
        if (a == "--plugin" || a == "--plugin-id" || a == "--demo-input")
        {
            // The three string options share one branch; the nested conditional picks which field
            // receives the value.
            auto *v = value(a == "--plugin-id" ? "an id" : "a path");
            if (!v)
                return std::nullopt;
            (a == "--plugin"      ? o.pluginPath
             : a == "--plugin-id" ? o.pluginId
                                  : o.demoOutputPath) = *v;
        }
        else if (a == "--block")
        {
            auto *v = value("a size");
            // A missing value and a malformed one get the same message, which replaces the one
            // `value` set.
            if (!v || !parseUnsigned(*v, 1, 65536, o.blockSize))
            {
                error = "--block needs a whole number from 1 to 65536";
                return std::nullopt;
            }
        }
        else if (a == "--random-blocks")
        {
            auto *v = value("a seed");
            uint32_t seed = 0;
            if (!v || !parseUnsigned(*v, 0, UINT32_MAX, seed))
            {
                error = "--random-blocks needs a whole-number seed";
                return std::nullopt;
            }
            o.randomBlockSeed = seed;
        }
        else if (a == "--tail")
        {
            auto *v = value("seconds");
            if (!v)
                return std::nullopt;
            char *end = nullptr;
            // `strtod` accepts "nan" and "inf", which `isfinite` rejects. An empty string leaves
            // `end` at its start, already '\0', hence the separate empty check. "-1" fails the `t
            // < 0` test.
            const double t = std::strtod(v->c_str(), &end);
            if (v->empty() || *end != '\0' || !std::isfinite(t) || t < 0 || t > 600)
            {
                error = "--tail needs seconds from 0 to 600";
                return std::nullopt;
            }
            o.tailSeconds = t;
        }
        else if (a == "--float")
            o.floatOutput = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a.size() > 1 && a[0] == '-' && a.find('=') == std::string::npos)
        {
            // Only dash arguments without '=' are options. A lone "-" falls through to the files,
            // and anything containing '=' is taken as a setting even when it starts with '-'.
            error = "unknown option " + a;
            return std::nullopt;
        }
        else if (const auto eq = a.find('='); eq != std::string::npos)
        {
            // Rejects "=0.5" (`eq == 0`) and "mix=" (`eq + 1 == size`).
            if (eq == 0 || eq + 1 == a.size())
            {
                error = "parameter setting '" + a + "' needs a name and a value";
                return std::nullopt;
            }
            // Splits at the first '=', so a value may itself contain '='. A quoted name with
            // blanks, such as "diffusion size=0.5", arrives as one argument.
            o.params.push_back({a.substr(0, eq), a.substr(eq + 1)});
        }
        else
            files.push_back(a);
    }

    // Demo mode accepts options such as `--block` but ignores them.
    if (!o.demoOutputPath.empty())
    {
        if (!files.empty() || !o.params.empty())
        {
            error = "--demo-input takes no other files or parameters";
            return std::nullopt;
        }
        return o;
    }
    // Listing needs no audio files. A single file names the plug-in and replaces any `--plugin`
    // path.
    if (o.listParams && files.size() <= 1)
    {
        if (files.size() == 1)
            o.pluginPath = files[0];
        return o;
    }
    // With three files, the first is the plug-in, so it may not also be given with `--plugin`.
    if (files.size() == 3)
    {
        if (!o.pluginPath.empty())
        {
            error = "the plug-in is given twice (--plugin and as first file)";
            return std::nullopt;
        }
        o.pluginPath = files[0];
        files.erase(files.begin());
    }
    // Any other count, for example none, one or four, is an error.
    if (files.size() != 2)
    {
        error = "expected IN.wav and OUT.wav";
        return std::nullopt;
    }
    o.inputPath = files[0];
    o.outputPath = files[1];
    return o;
}
} // namespace kestrivale::drevani::render
