#pragma once

#include "private/std.h"
#include "fixedpoint.h"
#include "id.h"

#ifdef __cplusplus
extern "C" {
#endif

// Every event starts with this header.
typedef struct clap_event_header {
   uint32_t size;     // bytes of the whole event, this header included
   uint32_t time;     // frame of the process call at which the event applies
   uint16_t space_id; // which event space `type` belongs to; 0 is the core space
   uint16_t type;     // meaning depends on space_id
   uint32_t flags;    // clap_event_flags bits
} clap_event_header_t;

// The core event space.
static const CLAP_CONSTEXPR uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum clap_event_flags {
   // Comes from a live performance, not from recorded automation.
   CLAP_EVENT_IS_LIVE = 1 << 0,

   // Not to be recorded as automation by the host.
   CLAP_EVENT_DONT_RECORD = 1 << 1,
};

// Core event types.
enum {
   CLAP_EVENT_NOTE_ON = 0,
   CLAP_EVENT_NOTE_OFF = 1,
   CLAP_EVENT_NOTE_CHOKE = 2,
   CLAP_EVENT_NOTE_END = 3,
   CLAP_EVENT_NOTE_EXPRESSION = 4,
   CLAP_EVENT_PARAM_VALUE = 5,
   CLAP_EVENT_PARAM_MOD = 6,
   CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
   CLAP_EVENT_PARAM_GESTURE_END = 8,
   CLAP_EVENT_TRANSPORT = 9,
   CLAP_EVENT_MIDI = 10,
   CLAP_EVENT_MIDI_SYSEX = 11,
   CLAP_EVENT_MIDI2 = 12,
};

// Note on, off, choke and end. A field of -1 matches any value.
typedef struct clap_event_note {
   clap_event_header_t header;

   int32_t note_id;  // non-negative id from the host, or -1
   int16_t port_index;
   int16_t channel;  // MIDI channel 0..15, or -1
   int16_t key;      // MIDI key 0..127 (middle C is 60), or -1
   double  velocity; // 0 to 1
} clap_event_note_t;

enum {
   CLAP_NOTE_EXPRESSION_VOLUME = 0,     // linear gain above 0, up to 4
   CLAP_NOTE_EXPRESSION_PAN = 1,        // 0 is left, 1 is right
   CLAP_NOTE_EXPRESSION_TUNING = 2,     // semitones, -120 to 120
   CLAP_NOTE_EXPRESSION_VIBRATO = 3,    // 0 to 1
   CLAP_NOTE_EXPRESSION_EXPRESSION = 4, // 0 to 1
   CLAP_NOTE_EXPRESSION_BRIGHTNESS = 5, // 0 to 1
   CLAP_NOTE_EXPRESSION_PRESSURE = 6,   // 0 to 1
};
typedef int32_t clap_note_expression;

typedef struct clap_event_note_expression {
   clap_event_header_t header;

   clap_note_expression expression_id;

   // Which notes: by id, or by port, key and channel (-1 matches any).
   int32_t note_id;
   int16_t port_index;
   int16_t channel;
   int16_t key;

   double value; // range depends on expression_id
} clap_event_note_expression_t;

typedef struct clap_event_param_value {
   clap_event_header_t header;

   clap_id param_id; // as in clap_param_info.id
   void   *cookie;   // as in clap_param_info.cookie; may be null

   // Per-note targeting; all -1 for the parameter as a whole.
   int32_t note_id;
   int16_t port_index;
   int16_t channel;
   int16_t key;

   double value;
} clap_event_param_value_t;

typedef struct clap_event_param_mod {
   clap_event_header_t header;

   clap_id param_id; // as in clap_param_info.id
   void   *cookie;   // as in clap_param_info.cookie; may be null

   // Per-note targeting; all -1 for the parameter as a whole.
   int32_t note_id;
   int16_t port_index;
   int16_t channel;
   int16_t key;

   double amount; // offset added to the parameter's value
} clap_event_param_mod_t;

// Sent by the plug-in around a user edit so the host can group automation.
typedef struct clap_event_param_gesture {
   clap_event_header_t header;

   clap_id param_id; // as in clap_param_info.id
} clap_event_param_gesture_t;

enum clap_transport_flags {
   CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
   CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
   CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
   CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
   CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
   CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
   CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
   CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

typedef struct clap_event_transport {
   clap_event_header_t header;

   uint32_t flags; // see clap_transport_flags

   clap_beattime song_pos_beats;
   clap_sectime  song_pos_seconds;

   double tempo;     // beats per minute
   double tempo_inc; // change of tempo per frame until the next transport event

   clap_beattime loop_start_beats;
   clap_beattime loop_end_beats;
   clap_sectime  loop_start_seconds;
   clap_sectime  loop_end_seconds;

   clap_beattime bar_start;  // where the present bar began
   int32_t       bar_number; // counted from 0 at song position 0

   uint16_t tsig_num;   // time signature, upper number
   uint16_t tsig_denom; // time signature, lower number
} clap_event_transport_t;

typedef struct clap_event_midi {
   clap_event_header_t header;

   uint16_t port_index;
   uint8_t  data[3];
} clap_event_midi_t;

// The bytes stay the sender's and are readable only during the call.
typedef struct clap_event_midi_sysex {
   clap_event_header_t header;

   uint16_t       port_index;
   const uint8_t *buffer; // midi buffer
   uint32_t       size;
} clap_event_midi_sysex_t;

typedef struct clap_event_midi2 {
   clap_event_header_t header;

   uint16_t port_index;
   uint32_t data[4];
} clap_event_midi2_t;

// Input event list, sorted by time. The host owns it.
typedef struct clap_input_events {
   void *ctx; // the list owner's own pointer

   uint32_t(CLAP_ABI *size)(const struct clap_input_events *list);

   // The event stays owned by the list.
   const clap_event_header_t *(CLAP_ABI *get)(const struct clap_input_events *list, uint32_t index);
} clap_input_events_t;

// Output event list. Events must be pushed in time order.
typedef struct clap_output_events {
   void *ctx; // the list owner's own pointer

   // Copies the event into the list; false when the host could not take it.
   bool(CLAP_ABI *try_push)(const struct clap_output_events *list, const clap_event_header_t *event);
} clap_output_events_t;

#ifdef __cplusplus
}
#endif
