#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
   // Capacity of name buffers, terminating zero included.
   CLAP_NAME_SIZE = 256,

   // Capacity of path-like buffers (parameter module paths, file paths), terminating zero included.
   CLAP_PATH_SIZE = 1024,
};

#ifdef __cplusplus
}
#endif
