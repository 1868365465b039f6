#pragma once

#include "version.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_host {
   clap_version_t clap_version; // the CLAP version the host was built with

   void *host_data; // the host's own pointer; plug-ins leave it alone

   // Texts describing the host; name and version are always set.
   const char *name;
   const char *vendor;
   const char *url;
   const char *version;

   // An extension of the host by id, or null; the host owns it. [thread-safe]
   const void *(CLAP_ABI *get_extension)(const struct clap_host *host, const char *extension_id);

   // Asks for deactivate, then activate again. [thread-safe]
   void(CLAP_ABI *request_restart)(const struct clap_host *host);

   // Asks to be activated and processed. [thread-safe]
   void(CLAP_ABI *request_process)(const struct clap_host *host);

   // Asks for a later on_main_thread call on the main thread. [thread-safe]
   void(CLAP_ABI *request_callback)(const struct clap_host *host);
} clap_host_t;

#ifdef __cplusplus
}
#endif
