#pragma once

#include "private/macros.h"
#include "host.h"
#include "process.h"
#include "plugin-features.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_plugin_descriptor {
   clap_version_t clap_version; // the CLAP version the plug-in was built with

   // id (reverse domain name) and name must be set; the other texts may be empty.
   const char *id;
   const char *name;
   const char *vendor;
   const char *url;
   const char *manual_url;
   const char *support_url;
   const char *version;
   const char *description;

   // Keywords from plugin-features.h (or the plug-in's own), ending with null.
   const char *const *features;
} clap_plugin_descriptor_t;

typedef struct clap_plugin {
   const clap_plugin_descriptor_t *desc;

   void *plugin_data; // the plug-in's own pointer; hosts leave it alone

   // First call after creation; on false the host may only destroy. [main-thread]
   bool(CLAP_ABI *init)(const struct clap_plugin *plugin);

   // Last call; frees the plug-in. [main-thread & !active]
   void(CLAP_ABI *destroy)(const struct clap_plugin *plugin);

   // Prepares for processing at this rate and these call sizes; may allocate.
   // [main-thread & !active]
   bool(CLAP_ABI *activate)(const struct clap_plugin *plugin,
                            double                    sample_rate,
                            uint32_t                  min_frames_count,
                            uint32_t                  max_frames_count);
   // [main-thread & active]
   void(CLAP_ABI *deactivate)(const struct clap_plugin *plugin);

   // Brackets a run of process calls. [audio-thread & active]
   bool(CLAP_ABI *start_processing)(const struct clap_plugin *plugin);
   void(CLAP_ABI *stop_processing)(const struct clap_plugin *plugin);

   // Forget all sound in flight (delay lines, voices). [audio-thread & active]
   void(CLAP_ABI *reset)(const struct clap_plugin *plugin);

   // [audio-thread & active & processing]
   clap_process_status(CLAP_ABI *process)(const struct clap_plugin *plugin,
                                          const clap_process_t     *process);

   // An extension of the plug-in by id, or null; the plug-in owns it. [thread-safe]
   const void *(CLAP_ABI *get_extension)(const struct clap_plugin *plugin, const char *id);

   // The host's answer to request_callback. [main-thread]
   void(CLAP_ABI *on_main_thread)(const struct clap_plugin *plugin);
} clap_plugin_t;

#ifdef __cplusplus
}
#endif
