#pragma once

#include "events.h"
#include "audio-buffer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
   // The call failed; the host throws the output away.
   CLAP_PROCESS_ERROR = 0,

   // Keep calling.
   CLAP_PROCESS_CONTINUE = 1,

   // Keep calling while the output is not silent.
   CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,

   // Keep calling for as long as the tail extension says.
   CLAP_PROCESS_TAIL = 3,

   // Nothing to do until new events or non-silent input arrive.
   CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

typedef struct clap_process {
   // Frames processed so far by this host, or -1 when it keeps no such count.
   int64_t steady_time;

   uint32_t frames_count;

   // Transport at frame 0; null when the host has none.
   const clap_event_transport_t *transport;

   // One buffer per audio port, in the plug-in's port order.
   const clap_audio_buffer_t *audio_inputs;
   clap_audio_buffer_t       *audio_outputs;
   uint32_t                   audio_inputs_count;
   uint32_t                   audio_outputs_count;

   // Events in time order.
   const clap_input_events_t  *in_events;
   const clap_output_events_t *out_events;
} clap_process_t;

#ifdef __cplusplus
}
#endif
