#pragma once

#include "version.h"
#include "private/macros.h"

#ifdef __cplusplus
extern "C" {
#endif

// The symbol a plug-in module exports as `clap_entry`; hosts find it with dlsym.
typedef struct clap_plugin_entry {
   clap_version_t clap_version; // the CLAP version the module was built with

   // Called once right after loading the module, before anything else. Returns false on
   // failure; the host then unloads the module without calling deinit. [thread-safe]
   bool(CLAP_ABI *init)(const char *plugin_path);

   // No more calls into the module after this. [thread-safe]
   void(CLAP_ABI *deinit)(void);

   // Null when the factory id is unknown. [thread-safe]
   const void *(CLAP_ABI *get_factory)(const char *factory_id);
} clap_plugin_entry_t;

CLAP_EXPORT extern const clap_plugin_entry_t clap_entry;

#ifdef __cplusplus
}
#endif
