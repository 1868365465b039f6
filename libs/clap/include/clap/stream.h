#pragma once

#include "private/std.h"
#include "private/macros.h"

#ifdef __cplusplus
extern "C" {
#endif

// Streams may move fewer bytes than asked for: callers must loop.
typedef struct clap_istream {
   void *ctx; // the stream owner's own pointer

   // Bytes read (at most size), 0 at the end, -1 on error.
   int64_t(CLAP_ABI *read)(const struct clap_istream *stream, void *buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream {
   void *ctx; // the stream owner's own pointer

   // Bytes taken (at most size), -1 on error.
   int64_t(CLAP_ABI *write)(const struct clap_ostream *stream, const void *buffer, uint64_t size);
} clap_ostream_t;

#ifdef __cplusplus
}
#endif
