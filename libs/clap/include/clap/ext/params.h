#pragma once

#include "../plugin.h"
#include "../string-sizes.h"

// Parameters: the plug-in lists them, hosts read and automate them.

static CLAP_CONSTEXPR const char CLAP_EXT_PARAMS[] = "clap.params";

#ifdef __cplusplus
extern "C" {
#endif

enum {
   // Whole numbers only; hosts truncate the double.
   CLAP_PARAM_IS_STEPPED = 1 << 0,

   // The range wraps around, as a phase does.
   CLAP_PARAM_IS_PERIODIC = 1 << 1,

   // Not for display.
   CLAP_PARAM_IS_HIDDEN = 1 << 2,

   // Only the plug-in changes it.
   CLAP_PARAM_IS_READONLY = 1 << 3,

   // The plug-in's bypass, which the host may show as its own.
   CLAP_PARAM_IS_BYPASS = 1 << 4,

   // The host may automate it, as a whole or per note, key, channel or port.
   CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
   CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
   CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
   CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
   CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,

   // The host may send modulation events, as a whole or per note, key, channel or port.
   CLAP_PARAM_IS_MODULATABLE = 1 << 10,
   CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
   CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
   CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
   CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,

   // A change alters the output, so the host must process to hear it.
   CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,

   // Each step names a choice; set together with CLAP_PARAM_IS_STEPPED.
   CLAP_PARAM_IS_ENUM = 1 << 16,
};
typedef uint32_t clap_param_info_flags;

// Describes a parameter.
typedef struct clap_param_info {
   // Stays the same across versions: automation and state refer to it.
   clap_id id;

   clap_param_info_flags flags;

   // Handed back by the host in this parameter's events, saving the plug-in a lookup;
   // valid until a full rescan.
   void *cookie;

   // Shown to the user; need not be unique.
   char name[CLAP_NAME_SIZE];

   // Group path, levels separated by '/'.
   char module[CLAP_PATH_SIZE];

   double min_value; // plain values, not normalised
   double max_value;
   double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params {
   // [main-thread]
   uint32_t(CLAP_ABI *count)(const clap_plugin_t *plugin);

   // Describes the parameter at param_index (0..count-1). [main-thread]
   bool(CLAP_ABI *get_info)(const clap_plugin_t *plugin,
                            uint32_t             param_index,
                            clap_param_info_t   *param_info);

   // Present plain value. [main-thread]
   bool(CLAP_ABI *get_value)(const clap_plugin_t *plugin, clap_id param_id, double *out_value);

   // Display text for value, zero-terminated within the capacity. [main-thread]
   bool(CLAP_ABI *value_to_text)(const clap_plugin_t *plugin,
                                 clap_id              param_id,
                                 double               value,
                                 char                *out_buffer,
                                 uint32_t             out_buffer_capacity);

   // Reads a display text back into a plain value. [main-thread]
   bool(CLAP_ABI *text_to_value)(const clap_plugin_t *plugin,
                                 clap_id              param_id,
                                 const char          *param_value_text,
                                 double              *out_value);

   // Takes parameter events and hands out the plug-in's own while no process call runs;
   // never at the same time as process. [active ? audio-thread : main-thread]
   void(CLAP_ABI *flush)(const clap_plugin_t        *plugin,
                         const clap_input_events_t  *in,
                         const clap_output_events_t *out);
} clap_plugin_params_t;

enum {
   // Values changed (e.g. a preset was loaded); the host reads them again.
   CLAP_PARAM_RESCAN_VALUES = 1 << 0,

   // Value texts changed.
   CLAP_PARAM_RESCAN_TEXT = 1 << 1,

   // Names, groups or flags changed.
   CLAP_PARAM_RESCAN_INFO = 1 << 2,

   // The parameter list itself changed. [!active]
   CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_rescan_flags;

enum {
   // Drop every reference the host holds to the parameter.
   CLAP_PARAM_CLEAR_ALL = 1 << 0,

   // Drop its automation.
   CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,

   // Drop its modulation.
   CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params {
   // [main-thread]
   void(CLAP_ABI *rescan)(const clap_host_t *host, clap_param_rescan_flags flags);

   // [main-thread]
   void(CLAP_ABI *clear)(const clap_host_t *host, clap_id param_id, clap_param_clear_flags flags);

   // Asks for a flush (or a process call) soon. [thread-safe, !audio-thread]
   void(CLAP_ABI *request_flush)(const clap_host_t *host);
} clap_host_params_t;

#ifdef __cplusplus
}
#endif
