#pragma once

#include <clap/entry.h>
#include <clap/factory/plugin-factory.h>

#include <memory>
#include <string>

namespace kestrivale::drevani::testhost
{
// A loaded .clap module, opened as a host opens it: dlopen, the exported `clap_entry`,
// a version check, entry.init(path). The destructor calls entry.deinit() and unloads.
// Create every plug-in instance after loading and destroy it before the module.
class PluginModule
{
  public:
    // Null on failure, with the reason in `error`.
    static std::unique_ptr<PluginModule> load(const std::string &path, std::string &error);
    ~PluginModule();
    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    const clap_plugin_entry_t &entry() const { return *entryPoint; }
    const std::string &path() const { return modulePath; }
    // entry.get_factory(id); may be null.
    const void *factory(const char *id) const;
    const clap_plugin_factory_t *pluginFactory() const;

  private:
    PluginModule() = default;

    std::string modulePath;
    void *handle{nullptr};
    const clap_plugin_entry_t *entryPoint{nullptr};
};

// The plug-in this project builds, when the build knows where it is; empty otherwise.
std::string builtPluginPath();
} // namespace kestrivale::drevani::testhost
