// Compile-time proof of the context-menu extension's binary layout: the
// values, sizes and offsets a host built against the CLAP 1.2.6 SDK uses on
// a 64-bit system. Hosts hand us these structs and builders across the C
// boundary, so a slip here would misread their rows silently.

#include <clap/clap.h>
#include <clap/ext/context-menu.h>

#include <cstddef>
#include <type_traits>

namespace clap_context_menu_check
{
// The offsets below count pointers as 8 bytes.
static_assert(sizeof(void *) == 8, "the layout below is for 64-bit targets");

// The same byte-wise comparison as the core check; its own namespace keeps the two definitions
// apart.
constexpr bool same(const char *a, const char *b)
{
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
// The final and the draft id are each pinned, byte for byte.
static_assert(same(CLAP_EXT_CONTEXT_MENU, "clap.context-menu/1"));
static_assert(same(CLAP_EXT_CONTEXT_MENU_COMPAT, "clap.context-menu.draft/0"));

// Target kinds and item kinds are fixed numbers passed across the C boundary.
static_assert(CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL == 0 &&
              CLAP_CONTEXT_MENU_TARGET_KIND_PARAM == 1);
static_assert(CLAP_CONTEXT_MENU_ITEM_ENTRY == 0 && CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY == 1);
static_assert(CLAP_CONTEXT_MENU_ITEM_SEPARATOR == 2 && CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU == 3);
static_assert(CLAP_CONTEXT_MENU_ITEM_END_SUBMENU == 4 && CLAP_CONTEXT_MENU_ITEM_TITLE == 5);
// add_item therefore receives the item kind as a plain 32-bit unsigned value.
static_assert(std::is_same_v<clap_context_menu_item_kind_t, uint32_t>);

// No pointer: two 4-byte fields, so the alignment is 4.
static_assert(sizeof(clap_context_menu_target_t) == 8 && alignof(clap_context_menu_target_t) == 4);
static_assert(offsetof(clap_context_menu_target_t, kind) == 0);
static_assert(offsetof(clap_context_menu_target_t, id) == 4);

// Items: a text pointer, then one-byte flags packed before the 4-byte action id.
static_assert(sizeof(clap_context_menu_entry_t) == 16 && alignof(clap_context_menu_entry_t) == 8);
static_assert(offsetof(clap_context_menu_entry_t, label) == 0);
// is_enabled is one byte at 8; bytes 9 to 12 are padding in a plain entry, and the 4-byte
// action_id ends the 16.
static_assert(offsetof(clap_context_menu_entry_t, is_enabled) == 8);
static_assert(offsetof(clap_context_menu_entry_t, action_id) == 12);

static_assert(sizeof(clap_context_menu_check_entry_t) == 16);
static_assert(offsetof(clap_context_menu_check_entry_t, label) == 0);
static_assert(offsetof(clap_context_menu_check_entry_t, is_enabled) == 8);
// The check entry puts is_checked in the byte that is padding in a plain entry, so both stay 16
// bytes.
static_assert(offsetof(clap_context_menu_check_entry_t, is_checked) == 9);
static_assert(offsetof(clap_context_menu_check_entry_t, action_id) == 12);

// Title and submenu items carry a pointer and a one-byte flag, padded to 16.
static_assert(sizeof(clap_context_menu_item_title_t) == 16);
static_assert(offsetof(clap_context_menu_item_title_t, title) == 0);
static_assert(offsetof(clap_context_menu_item_title_t, is_enabled) == 8);

static_assert(sizeof(clap_context_menu_submenu_t) == 16);
static_assert(offsetof(clap_context_menu_submenu_t, label) == 0);
static_assert(offsetof(clap_context_menu_submenu_t, is_enabled) == 8);

// Function tables: pointers in declaration order.
static_assert(sizeof(clap_context_menu_builder_t) == 24);
// ctx first, then add_item and supports: the builder passed to populate.
static_assert(offsetof(clap_context_menu_builder_t, ctx) == 0);
static_assert(offsetof(clap_context_menu_builder_t, add_item) == 8);
static_assert(offsetof(clap_context_menu_builder_t, supports) == 16);

// Two function pointers, populate then perform.
static_assert(sizeof(clap_plugin_context_menu_t) == 16);
static_assert(offsetof(clap_plugin_context_menu_t, populate) == 0);
static_assert(offsetof(clap_plugin_context_menu_t, perform) == 8);

// Four function pointers; can_popup and popup follow the pair the plug-in table also has.
static_assert(sizeof(clap_host_context_menu_t) == 32);
static_assert(offsetof(clap_host_context_menu_t, populate) == 0);
static_assert(offsetof(clap_host_context_menu_t, perform) == 8);
static_assert(offsetof(clap_host_context_menu_t, can_popup) == 16);
static_assert(offsetof(clap_host_context_menu_t, popup) == 24);

// The signatures a host's functions are called through.
static_assert(std::is_same_v<decltype(clap_host_context_menu_t::populate),
                             bool (*)(const clap_host_t *, const clap_context_menu_target_t *,
                                      const clap_context_menu_builder_t *)>);
// perform takes the target and a clap_id action.
static_assert(
    std::is_same_v<decltype(clap_host_context_menu_t::perform),
                   bool (*)(const clap_host_t *, const clap_context_menu_target_t *, clap_id)>);
// popup takes the host, the target and three int32_t values.
static_assert(std::is_same_v<decltype(clap_host_context_menu_t::popup),
                             bool (*)(const clap_host_t *, const clap_context_menu_target_t *,
                                      int32_t, int32_t, int32_t)>);
// add_item takes the builder, the item kind and an untyped const pointer.
static_assert(std::is_same_v<decltype(clap_context_menu_builder_t::add_item),
                             bool (*)(const clap_context_menu_builder_t *,
                                      clap_context_menu_item_kind_t, const void *)>);
} // namespace clap_context_menu_check
