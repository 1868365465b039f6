// drevani-render: WAV in, WAV out through a CLAP plug-in, with the project's test host.

#include "render/demo-signal.h"
#include "render/render-options.h"
#include "render/render-session.h"

#include <iostream>

namespace render = kestrivale::drevani::render;
namespace th = kestrivale::drevani::testhost;

namespace
{
// Loads the module at the resolved path and creates the plug-in with the chosen id. On success it
// calls `init` and prints every parameter to stdout, returning 0. A load, create or init failure
// prints to stderr and returns 1.
int listParams(const render::RenderOptions &options)
{
    std::string error;
    const auto path = render::resolvePluginPath(options);
    auto module = th::PluginModule::load(path, error);
    if (!module)
    {
        std::cerr << "drevani-render: " << error << "\n";
        return 1;
    }
    th::Host host;
    auto *factory = module->pluginFactory();
    auto *desc = factory && factory->get_plugin_count(factory) > 0
                     ? factory->get_plugin_descriptor(factory, 0)
                     : nullptr;
    // An explicit `--plugin-id` wins; otherwise the first descriptor's id is used, and with no
    // descriptor an empty id is passed on.
    const std::string id = !options.pluginId.empty() ? options.pluginId
                           : desc && desc->id        ? desc->id
                                                     : "";
    auto plugin = th::PluginInstance::create(*module, host, id, error);
    if (!plugin || !plugin->init())
    {
        // `init` can fail without setting `error`, so a fixed message stands in when `error` is
        // empty.
        std::cerr << "drevani-render: "
                  << (error.empty() ? "the plug-in failed to initialise" : error) << "\n";
        return 1;
    }
    render::printParams(*plugin, std::cout);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Drops `argv[0]`, because `parseOptions` expects the arguments without the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = render::parseOptions(args, error);
    if (!options)
    {
        std::cerr << "drevani-render: " << error << "\n\n" << render::usageText();
        // Exit code 2 marks a bad command line, apart from 1 for a failed load or render and 3 for
        // a misbehaving plug-in.
        return 2;
    }
    if (options->help)
    {
        std::cout << render::usageText();
        return 0;
    }
    // The thread that runs the host is the host's main thread.
    th::ThreadRoleScope mainThread(th::ThreadRole::Main);

    // `parseOptions` already refuses `--demo-input` alongside files or settings, so this mode only
    // writes the demo as 24-bit PCM and exits.
    if (!options->demoOutputPath.empty())
    {
        if (!render::writeWavFile(options->demoOutputPath, render::makeDemoSignal(), false, error))
        {
            std::cerr << "drevani-render: " << error << "\n";
            return 1;
        }
        std::cout << "wrote demo input " << options->demoOutputPath << "\n";
        return 0;
    }
    if (options->listParams)
        return listParams(*options);

    render::RenderReport report;
    if (!render::renderFile(*options, report, error))
    {
        std::cerr << "drevani-render: " << error << "\n";
        return 1;
    }
    for (const auto &line : report.logLines)
        std::cerr << "plug-in: " << line << "\n";
    // Guards the division when nothing was rendered. For example, 0.5 s over 1,000,000 frames
    // gives 500 ns per frame.
    const double nsPerFrame =
        report.outputFrames ? report.seconds * 1e9 / double(report.outputFrames) : 0.0;
    // The tail count is the number of frames rendered past the input's end.
    std::cout << "rendered " << report.inputFrames << " frames (+"
              << (report.outputFrames - report.inputFrames) << " tail) to " << options->outputPath
              << " in " << report.seconds * 1e3 << " ms, " << nsPerFrame
              << " ns per stereo frame\n";
    // Reached only after the output file was written and the timing printed, so a faulty plug-in
    // still leaves its render behind but exits with 3.
    if (!report.faults.empty())
    {
        std::cerr << "drevani-render: the plug-in misbehaved (" << report.faults.size()
                  << " faults), first: " << report.faults.front() << "\n";
        return 3;
    }
    return 0;
}
