#pragma once

#include "../plugin.h"
#include "../string-sizes.h"

static CLAP_CONSTEXPR const char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

#ifdef __cplusplus
extern "C" {
#endif

enum clap_note_dialect {
   // CLAP note and note-expression events.
   CLAP_NOTE_DIALECT_CLAP = 1 << 0,

   // MIDI 1 events.
   CLAP_NOTE_DIALECT_MIDI = 1 << 1,

   // MIDI 1 events with MPE.
   CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,

   // MIDI 2 events.
   CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

typedef struct clap_note_port_info {
   clap_id  id;                   // unique among the ports of its direction
   uint32_t supported_dialects;   // clap_note_dialect bits
   uint32_t preferred_dialect;    // a single clap_note_dialect bit
   char     name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports {
   // [main-thread]
   uint32_t(CLAP_ABI *count)(const clap_plugin_t *plugin, bool is_input);

   // [main-thread]
   bool(CLAP_ABI *get)(const clap_plugin_t   *plugin,
                       uint32_t               index,
                       bool                   is_input,
                       clap_note_port_info_t *info);
} clap_plugin_note_ports_t;

enum {
   // Everything changed; only while inactive.
   CLAP_NOTE_PORTS_RESCAN_ALL = 1 << 0,

   // Names only.
   CLAP_NOTE_PORTS_RESCAN_NAMES = 1 << 1,
};

typedef struct clap_host_note_ports {
   // clap_note_dialect bits the host can send. [main-thread]
   uint32_t(CLAP_ABI *supported_dialects)(const clap_host_t *host);

   // [main-thread]
   void(CLAP_ABI *rescan)(const clap_host_t *host, uint32_t flags);
} clap_host_note_ports_t;

#ifdef __cplusplus
}
#endif
