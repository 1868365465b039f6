#pragma once

#include "../plugin.h"

// Host and plug-in fill each other's context menus with their own rows and
// run the rows the other side's user picked; a plug-in may also ask the host
// to show the host's menu.

static CLAP_CONSTEXPR const char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";

// The draft this was promoted from has the same layout; older hosts still
// answer only to this id.
static CLAP_CONSTEXPR const char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";

#ifdef __cplusplus
extern "C" {
#endif

// What a menu is about.
enum {
   CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0,
   CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1,
};

typedef struct clap_context_menu_target {
   uint32_t kind; // CLAP_CONTEXT_MENU_TARGET_KIND_*
   clap_id  id;   // the parameter id for a parameter target
} clap_context_menu_target_t;

// The rows a builder takes; the comment names the data passed with each.
enum {
   // const clap_context_menu_entry_t *
   CLAP_CONTEXT_MENU_ITEM_ENTRY,

   // const clap_context_menu_check_entry_t *: an entry with a tick mark
   CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY,

   // NULL
   CLAP_CONTEXT_MENU_ITEM_SEPARATOR,

   // const clap_context_menu_submenu_t *: rows up to the matching end go into it
   CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU,

   // NULL
   CLAP_CONTEXT_MENU_ITEM_END_SUBMENU,

   // const clap_context_menu_item_title_t *
   CLAP_CONTEXT_MENU_ITEM_TITLE,
};
typedef uint32_t clap_context_menu_item_kind_t;

typedef struct clap_context_menu_entry {
   const char *label;
   bool        is_enabled; // false: greyed out, cannot be picked
   clap_id     action_id;  // handed back to perform() when picked
} clap_context_menu_entry_t;

typedef struct clap_context_menu_check_entry {
   const char *label;
   bool        is_enabled;
   bool        is_checked;
   clap_id     action_id;
} clap_context_menu_check_entry_t;

typedef struct clap_context_menu_item_title {
   const char *title;
   bool        is_enabled;
} clap_context_menu_item_title_t;

typedef struct clap_context_menu_submenu {
   const char *label;
   bool        is_enabled; // false: greyed out and does not open
} clap_context_menu_submenu_t;

// Handed to populate(); valid only during that call and on its thread.
typedef struct clap_context_menu_builder {
   void *ctx;

   // item_data as the item kind says. Returns false if the row was not taken.
   bool(CLAP_ABI *add_item)(const struct clap_context_menu_builder *builder,
                            clap_context_menu_item_kind_t           item_kind,
                            const void                             *item_data);

   bool(CLAP_ABI *supports)(const struct clap_context_menu_builder *builder,
                            clap_context_menu_item_kind_t           item_kind);
} clap_context_menu_builder_t;

typedef struct clap_plugin_context_menu {
   // Adds the plug-in's rows. A null target means the whole plug-in. [main-thread]
   bool(CLAP_ABI *populate)(const clap_plugin_t               *plugin,
                            const clap_context_menu_target_t  *target,
                            const clap_context_menu_builder_t *builder);

   // Runs a row the plug-in added earlier. [main-thread]
   bool(CLAP_ABI *perform)(const clap_plugin_t              *plugin,
                           const clap_context_menu_target_t *target,
                           clap_id                           action_id);
} clap_plugin_context_menu_t;

typedef struct clap_host_context_menu {
   // Adds the host's rows. A null target means the whole plug-in. [main-thread]
   bool(CLAP_ABI *populate)(const clap_host_t                 *host,
                            const clap_context_menu_target_t  *target,
                            const clap_context_menu_builder_t *builder);

   // Runs a row the host added earlier. [main-thread]
   bool(CLAP_ABI *perform)(const clap_host_t                *host,
                           const clap_context_menu_target_t *target,
                           clap_id                           action_id);

   // Whether the host can show its own menu over the plug-in's window; may
   // change once the window exists. [main-thread]
   bool(CLAP_ABI *can_popup)(const clap_host_t *host);

   // Shows the host's menu. x and y are relative to the plug-in's window when
   // it is embedded, else screen coordinates on screen_index. [main-thread]
   bool(CLAP_ABI *popup)(const clap_host_t                *host,
                         const clap_context_menu_target_t *target,
                         int32_t                           screen_index,
                         int32_t                           x,
                         int32_t                           y);
} clap_host_context_menu_t;

#ifdef __cplusplus
}
#endif
