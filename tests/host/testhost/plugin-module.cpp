/*
 * Opens a .clap module in the order a host does: check that the file exists, dlopen it, find
 * clap_entry, check its version and function pointers, then call entry.init with the path. Every
 * failure after dlopen closes the handle again and returns null with a message in error. Only a
 * fully initialised module is wrapped, and its destructor calls deinit before unloading.
 */
#include "testhost/plugin-module.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace kestrivale::drevani::testhost
{
std::unique_ptr<PluginModule> PluginModule::load(const std::string &path, std::string &error)
{
    struct stat info
    {
    };
    // Checked first so a missing file gets its own message instead of a dlerror text.
    if (::stat(path.c_str(), &info) != 0)
    {
        error = "no plug-in file at '" + path + "'";
        return nullptr;
    }
    // RTLD_LOCAL: the module's symbols must not leak into (or resolve against) ours.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // dlerror may return null, hence the fallback text.
        const char *why = ::dlerror();
        error = "cannot load '" + path + "': " + (why ? why : "unknown error");
        return nullptr;
    }
    auto *entry = static_cast<const clap_plugin_entry_t *>(::dlsym(handle, "clap_entry"));
    if (!entry)
    {
        error = "'" + path + "' exports no clap_entry";
        ::dlclose(handle);
        return nullptr;
    }
    if (!clap_version_is_compatible(entry->clap_version))
    {
        error = "'" + path + "' has an incompatible CLAP version " +
                std::to_string(entry->clap_version.major) + "." +
                std::to_string(entry->clap_version.minor) + "." +
                std::to_string(entry->clap_version.revision);
        ::dlclose(handle);
        return nullptr;
    }
    // All three are required because the destructor and factory() call deinit and get_factory
    // without checking them.
    if (!entry->init || !entry->deinit || !entry->get_factory)
    {
        error = "'" + path + "' has an incomplete clap_entry";
        ::dlclose(handle);
        return nullptr;
    }
    if (!entry->init(path.c_str()))
    {
        // A failed init is not followed by deinit.
        error = "clap_entry.init failed for '" + path + "'";
        ::dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<PluginModule> module(new PluginModule());
    module->modulePath = path;
    module->handle = handle;
    module->entryPoint = entry;
    return module;
}

PluginModule::~PluginModule()
{
    // deinit must run while the module is still mapped, so dlclose comes after it.
    entryPoint->deinit();
    ::dlclose(handle);
}

const void *PluginModule::factory(const char *id) const
{
    return entryPoint->get_factory(id);
}

const clap_plugin_factory_t *PluginModule::pluginFactory() const
{
    return static_cast<const clap_plugin_factory_t *>(factory(CLAP_PLUGIN_FACTORY_ID));
}

std::string builtPluginPath()
{
#ifdef DREVANI_CLAP_PATH
    return DREVANI_CLAP_PATH;
#else
    // An empty path makes load() fail at its stat check.
    return {};
#endif
}
} // namespace kestrivale::drevani::testhost
