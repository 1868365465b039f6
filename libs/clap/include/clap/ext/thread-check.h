#pragma once

#include "../plugin.h"

// Lets the plug-in ask which of the host's threads it runs on, to verify its own threading.

static CLAP_CONSTEXPR const char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_host_thread_check {
   // Whether the calling thread is the host's main thread. [thread-safe]
   bool(CLAP_ABI *is_main_thread)(const clap_host_t *host);

   // Whether the calling thread is one of the host's audio threads. [thread-safe]
   bool(CLAP_ABI *is_audio_thread)(const clap_host_t *host);
} clap_host_thread_check_t;

#ifdef __cplusplus
}
#endif
