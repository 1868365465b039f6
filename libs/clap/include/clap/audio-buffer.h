#pragma once

#include "private/std.h"

#ifdef __cplusplus
extern "C" {
#endif

// One audio port's samples for a process call. Exactly one of data32/data64 is set.
typedef struct clap_audio_buffer {
   float  **data32;
   double **data64;
   uint32_t channel_count;
   uint32_t latency; // frames between this buffer and the audio device
   // Bit n set: every frame of channel n holds the same value.
   uint64_t constant_mask;
} clap_audio_buffer_t;

#ifdef __cplusplus
}
#endif
