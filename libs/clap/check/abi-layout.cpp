// Compile-time proof that these headers match the binary layout hosts were built with.
// Every size and offset below is the one a host compiled against the CLAP 1.2.6 SDK
// sees on a 64-bit system; a mismatch would corrupt memory silently at run time.

#include <clap/clap.h>

#include <cstddef>
#include <cstring>

namespace clap_abi_check
{
// Each offset below counts pointers and function pointers as 8 bytes, so the checks describe
// 64-bit targets only.
static_assert(sizeof(void *) == 8, "the layout below is for 64-bit targets");

static_assert(CLAP_VERSION_MAJOR == 1 && CLAP_VERSION_MINOR == 2 && CLAP_VERSION_REVISION == 6);
static_assert(CLAP_VERSION.major == 1 && CLAP_VERSION.minor == 2 && CLAP_VERSION.revision == 6);
// clap_version_is_compatible works in a constant expression; 1.0.0 must pass and 0.19.0 must fail.
static_assert(clap_version_is_compatible(clap_version_t{1, 0, 0}));
static_assert(!clap_version_is_compatible(clap_version_t{0, 19, 0}));
// Three 4-byte fields; a struct that puts a version before a pointer must pad it from 12 to 16.
static_assert(sizeof(clap_version_t) == 12 && alignof(clap_version_t) == 4);

static_assert(CLAP_NAME_SIZE == 256 && CLAP_PATH_SIZE == 1024);
// The invalid id has all 32 bits of clap_id set.
static_assert(CLAP_INVALID_ID == 0xFFFFFFFFu && sizeof(clap_id) == 4);
// Both factors equal 2^31.
static_assert(CLAP_BEATTIME_FACTOR == 2147483648LL && CLAP_SECTIME_FACTOR == 2147483648LL);

// Entry and factory
static_assert(sizeof(clap_plugin_entry_t) == 40);
// The 12-byte version is padded to 16 so init, the first pointer, is 8-aligned; 16 + 3 × 8 = 40.
static_assert(offsetof(clap_plugin_entry_t, init) == 16);
static_assert(offsetof(clap_plugin_entry_t, deinit) == 24);
static_assert(offsetof(clap_plugin_entry_t, get_factory) == 32);
static_assert(sizeof(clap_plugin_factory_t) == 24);
// create_plugin is the third pointer: two pointer-sized members precede it.
static_assert(offsetof(clap_plugin_factory_t, create_plugin) == 16);

// Descriptor, plug-in, host
static_assert(sizeof(clap_plugin_descriptor_t) == 88 && alignof(clap_plugin_descriptor_t) == 8);
// Version fills 0 to 12, padding 12 to 16, then nine pointers from id at 16 to features at 80,
// ending at 88.
static_assert(offsetof(clap_plugin_descriptor_t, id) == 16);
static_assert(offsetof(clap_plugin_descriptor_t, name) == 24);
static_assert(offsetof(clap_plugin_descriptor_t, vendor) == 32);
static_assert(offsetof(clap_plugin_descriptor_t, url) == 40);
static_assert(offsetof(clap_plugin_descriptor_t, manual_url) == 48);
static_assert(offsetof(clap_plugin_descriptor_t, support_url) == 56);
static_assert(offsetof(clap_plugin_descriptor_t, version) == 64);
static_assert(offsetof(clap_plugin_descriptor_t, description) == 72);
static_assert(offsetof(clap_plugin_descriptor_t, features) == 80);

static_assert(sizeof(clap_plugin_t) == 96);
// Twelve pointers, each 8 bytes after the last; callers reach each function by its offset, so
// reordering members would send calls to the wrong function.
static_assert(offsetof(clap_plugin_t, plugin_data) == 8);
static_assert(offsetof(clap_plugin_t, init) == 16);
static_assert(offsetof(clap_plugin_t, destroy) == 24);
static_assert(offsetof(clap_plugin_t, activate) == 32);
static_assert(offsetof(clap_plugin_t, deactivate) == 40);
static_assert(offsetof(clap_plugin_t, start_processing) == 48);
static_assert(offsetof(clap_plugin_t, stop_processing) == 56);
static_assert(offsetof(clap_plugin_t, reset) == 64);
static_assert(offsetof(clap_plugin_t, process) == 72);
static_assert(offsetof(clap_plugin_t, get_extension) == 80);
static_assert(offsetof(clap_plugin_t, on_main_thread) == 88);

static_assert(sizeof(clap_host_t) == 88);
// The same 16-byte version prefix as the entry; two pointer-sized members sit between name at 24
// and version at 48.
static_assert(offsetof(clap_host_t, host_data) == 16);
static_assert(offsetof(clap_host_t, name) == 24);
static_assert(offsetof(clap_host_t, version) == 48);
static_assert(offsetof(clap_host_t, get_extension) == 56);
static_assert(offsetof(clap_host_t, request_restart) == 64);
static_assert(offsetof(clap_host_t, request_process) == 72);
static_assert(offsetof(clap_host_t, request_callback) == 80);

// Events
static_assert(CLAP_CORE_EVENT_SPACE_ID == 0);
// Event flags are separate bits, so they combine by or.
static_assert(CLAP_EVENT_IS_LIVE == 1 && CLAP_EVENT_DONT_RECORD == 2);
// Event type numbers are fixed values written into the header's type field.
static_assert(CLAP_EVENT_NOTE_ON == 0 && CLAP_EVENT_NOTE_EXPRESSION == 4);
static_assert(CLAP_EVENT_PARAM_VALUE == 5 && CLAP_EVENT_PARAM_MOD == 6);
static_assert(CLAP_EVENT_PARAM_GESTURE_BEGIN == 7 && CLAP_EVENT_PARAM_GESTURE_END == 8);
static_assert(CLAP_EVENT_TRANSPORT == 9 && CLAP_EVENT_MIDI == 10);
static_assert(CLAP_EVENT_MIDI_SYSEX == 11 && CLAP_EVENT_MIDI2 == 12);

// Only 4-byte alignment: no pointer or 8-byte field, so a 4-byte field at 0, time at 4, 2-byte
// space_id and type at 8 and 10, flags at 12.
static_assert(sizeof(clap_event_header_t) == 16 && alignof(clap_event_header_t) == 4);
static_assert(offsetof(clap_event_header_t, time) == 4);
static_assert(offsetof(clap_event_header_t, space_id) == 8);
static_assert(offsetof(clap_event_header_t, type) == 10);
static_assert(offsetof(clap_event_header_t, flags) == 12);

static_assert(sizeof(clap_event_note_t) == 40);
// Note payloads start right after the 16-byte header.
static_assert(offsetof(clap_event_note_t, note_id) == 16);
static_assert(offsetof(clap_event_note_t, key) == 24);
// velocity fills the last 8 bytes, 32 to 40.
static_assert(offsetof(clap_event_note_t, velocity) == 32);
static_assert(sizeof(clap_event_note_expression_t) == 40);
static_assert(offsetof(clap_event_note_expression_t, value) == 32);

static_assert(sizeof(clap_event_param_value_t) == 56 && alignof(clap_event_param_value_t) == 8);
static_assert(offsetof(clap_event_param_value_t, param_id) == 16);
// param_id takes 16 to 20; four bytes of padding put the cookie pointer at the 8-aligned offset
// 24.
static_assert(offsetof(clap_event_param_value_t, cookie) == 24);
static_assert(offsetof(clap_event_param_value_t, note_id) == 32);
static_assert(offsetof(clap_event_param_value_t, port_index) == 36);
// port_index spans two bytes, 36 to 38, before channel.
static_assert(offsetof(clap_event_param_value_t, channel) == 38);
static_assert(offsetof(clap_event_param_value_t, key) == 40);
static_assert(offsetof(clap_event_param_value_t, value) == 48);
static_assert(sizeof(clap_event_param_mod_t) == 56);
// A modulation event has the value event's size, with amount at value's offset.
static_assert(offsetof(clap_event_param_mod_t, amount) == 48);

// 20 bytes, not a multiple of 8: header plus a 4-byte param_id, and no 8-byte member to force
// padding.
static_assert(sizeof(clap_event_param_gesture_t) == 20);
static_assert(offsetof(clap_event_param_gesture_t, param_id) == 16);

static_assert(sizeof(clap_event_transport_t) == 104);
static_assert(offsetof(clap_event_transport_t, flags) == 16);
static_assert(offsetof(clap_event_transport_t, song_pos_beats) == 24);
static_assert(offsetof(clap_event_transport_t, tempo) == 40);
static_assert(offsetof(clap_event_transport_t, loop_end_seconds) == 80);
static_assert(offsetof(clap_event_transport_t, bar_start) == 88);
static_assert(offsetof(clap_event_transport_t, bar_number) == 96);
// tsig_num and tsig_denom are 2-byte fields closing the struct at 104; bar_number takes 96 to 100.
static_assert(offsetof(clap_event_transport_t, tsig_num) == 100);
static_assert(offsetof(clap_event_transport_t, tsig_denom) == 102);
static_assert(CLAP_TRANSPORT_IS_PLAYING == 16 && CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL == 128);

// data begins 2 bytes past the header and the struct pads to 24.
static_assert(sizeof(clap_event_midi_t) == 24 && offsetof(clap_event_midi_t, data) == 18);
static_assert(sizeof(clap_event_midi_sysex_t) == 40);
static_assert(offsetof(clap_event_midi_sysex_t, buffer) == 24);
static_assert(offsetof(clap_event_midi_sysex_t, size) == 32);
// data runs from 20 to the 36-byte end, 16 bytes.
static_assert(sizeof(clap_event_midi2_t) == 36 && offsetof(clap_event_midi2_t, data) == 20);

static_assert(sizeof(clap_input_events_t) == 24);
static_assert(sizeof(clap_output_events_t) == 16);

// Audio and process
static_assert(sizeof(clap_audio_buffer_t) == 32);
// Two buffer pointers, then channel_count and latency as 4-byte fields, then an 8-byte
// constant_mask from 24 to 32.
static_assert(offsetof(clap_audio_buffer_t, data64) == 8);
static_assert(offsetof(clap_audio_buffer_t, channel_count) == 16);
static_assert(offsetof(clap_audio_buffer_t, latency) == 20);
static_assert(offsetof(clap_audio_buffer_t, constant_mask) == 24);

// Process statuses are fixed numbers in a 4-byte type.
static_assert(CLAP_PROCESS_ERROR == 0 && CLAP_PROCESS_CONTINUE == 1);
static_assert(CLAP_PROCESS_CONTINUE_IF_NOT_QUIET == 2 && CLAP_PROCESS_TAIL == 3);
static_assert(CLAP_PROCESS_SLEEP == 4 && sizeof(clap_process_status) == 4);
static_assert(sizeof(clap_process_t) == 64);
// An 8-byte field at 0, frames_count from 8 to 12, then padding so the transport pointer sits at
// 16.
static_assert(offsetof(clap_process_t, frames_count) == 8);
static_assert(offsetof(clap_process_t, transport) == 16);
static_assert(offsetof(clap_process_t, audio_inputs) == 24);
static_assert(offsetof(clap_process_t, audio_outputs) == 32);
// The two 4-byte counts share 40 to 48 between the pointer pairs.
static_assert(offsetof(clap_process_t, audio_inputs_count) == 40);
static_assert(offsetof(clap_process_t, audio_outputs_count) == 44);
static_assert(offsetof(clap_process_t, in_events) == 48);
static_assert(offsetof(clap_process_t, out_events) == 56);

static_assert(sizeof(clap_istream_t) == 16 && sizeof(clap_ostream_t) == 16);

// Extensions
static_assert(sizeof(clap_audio_port_info_t) == 288);
// A 4-byte field at 0, then name with CLAP_NAME_SIZE bytes: 4 + 256 = 260 is where flags begins.
static_assert(offsetof(clap_audio_port_info_t, name) == 4);
static_assert(offsetof(clap_audio_port_info_t, flags) == 260);
static_assert(offsetof(clap_audio_port_info_t, channel_count) == 264);
// channel_count ends at 268; padding puts the port_type pointer at 272.
static_assert(offsetof(clap_audio_port_info_t, port_type) == 272);
static_assert(offsetof(clap_audio_port_info_t, in_place_pair) == 280);
// Port and rescan flags are single bits.
static_assert(CLAP_AUDIO_PORT_IS_MAIN == 1 && CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE == 8);
static_assert(CLAP_AUDIO_PORTS_RESCAN_NAMES == 1 && CLAP_AUDIO_PORTS_RESCAN_LIST == 32);
static_assert(sizeof(clap_plugin_audio_ports_t) == 16 && sizeof(clap_host_audio_ports_t) == 16);
static_assert(sizeof(clap_plugin_audio_ports_activation_t) == 16);

// name at 16 plus 256 gives module at 272; module holds CLAP_PATH_SIZE bytes, 272 + 1024 = 1296,
// where three 8-byte values begin; 1312 + 8 = 1320.
static_assert(sizeof(clap_param_info_t) == 1320);
static_assert(offsetof(clap_param_info_t, flags) == 4);
// cookie needs no padding: two 4-byte fields fill 0 to 8.
static_assert(offsetof(clap_param_info_t, cookie) == 8);
static_assert(offsetof(clap_param_info_t, name) == 16);
static_assert(offsetof(clap_param_info_t, module) == 272);
static_assert(offsetof(clap_param_info_t, min_value) == 1296);
static_assert(offsetof(clap_param_info_t, max_value) == 1304);
static_assert(offsetof(clap_param_info_t, default_value) == 1312);
// Param flags are single bits combined by or.
static_assert(CLAP_PARAM_IS_STEPPED == 1 && CLAP_PARAM_IS_BYPASS == 16);
static_assert(CLAP_PARAM_IS_AUTOMATABLE == 32 && CLAP_PARAM_IS_MODULATABLE == 1024);
static_assert(CLAP_PARAM_REQUIRES_PROCESS == 32768 && CLAP_PARAM_IS_ENUM == 65536);
static_assert(CLAP_PARAM_RESCAN_VALUES == 1 && CLAP_PARAM_RESCAN_TEXT == 2);
static_assert(CLAP_PARAM_RESCAN_INFO == 4 && CLAP_PARAM_RESCAN_ALL == 8);
static_assert(CLAP_PARAM_CLEAR_ALL == 1 && CLAP_PARAM_CLEAR_AUTOMATIONS == 2);
static_assert(CLAP_PARAM_CLEAR_MODULATIONS == 4);
// flush is the sixth and last of six function pointers.
static_assert(sizeof(clap_plugin_params_t) == 48 && offsetof(clap_plugin_params_t, flush) == 40);
static_assert(sizeof(clap_host_params_t) == 24);

static_assert(sizeof(clap_plugin_state_t) == 16 && sizeof(clap_host_state_t) == 8);
static_assert(sizeof(clap_plugin_tail_t) == 8 && sizeof(clap_host_tail_t) == 8);

// A pointer at 0, then x11 in the last 8 bytes.
static_assert(sizeof(clap_window_t) == 16 && offsetof(clap_window_t, x11) == 8);
// 12 bytes in 4-byte steps: the fields before aspect_ratio_width fit in its first 4 bytes.
static_assert(sizeof(clap_gui_resize_hints_t) == 12);
static_assert(offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);
// Fifteen function pointers; set_parent is the eleventh, at 10 × 8 = 80.
static_assert(sizeof(clap_plugin_gui_t) == 15 * 8);
static_assert(offsetof(clap_plugin_gui_t, set_parent) == 80);
static_assert(sizeof(clap_host_gui_t) == 5 * 8);

// Severities run 0 to 6; the report tally compares against the host misbehaviour value, 5.
static_assert(CLAP_LOG_DEBUG == 0 && CLAP_LOG_FATAL == 4);
static_assert(CLAP_LOG_HOST_MISBEHAVING == 5 && CLAP_LOG_PLUGIN_MISBEHAVING == 6);
// clap_log_severity is 4 bytes wide, and the host log table is one function pointer.
static_assert(sizeof(clap_log_severity) == 4 && sizeof(clap_host_log_t) == 8);
static_assert(sizeof(clap_host_thread_check_t) == 16);

static_assert(sizeof(clap_plugin_timer_support_t) == 8 && sizeof(clap_host_timer_support_t) == 16);
static_assert(CLAP_POSIX_FD_READ == 1 && CLAP_POSIX_FD_WRITE == 2 && CLAP_POSIX_FD_ERROR == 4);
static_assert(sizeof(clap_host_posix_fd_support_t) == 24);

// A 4-byte field and 8 more bytes before name at 12; 12 + 256 = 268 with no padding, so no member
// needs 8-byte alignment.
static_assert(sizeof(clap_note_port_info_t) == 268);
static_assert(offsetof(clap_note_port_info_t, name) == 12);
static_assert(CLAP_NOTE_DIALECT_CLAP == 1 && CLAP_NOTE_DIALECT_MIDI2 == 8);
static_assert(CLAP_NOTE_PORTS_RESCAN_ALL == 1 && CLAP_NOTE_PORTS_RESCAN_NAMES == 2);

// Id strings are compared byte for byte by hosts.
constexpr bool same(const char *a, const char *b)
{
    // Walks both strings while they agree and a has not ended; equal only if both end together, so
    // "clap.gui" against "clap.gui2" fails.
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
// Each id must match byte for byte; a changed suffix such as /2 makes a different id.
static_assert(same(CLAP_PLUGIN_FACTORY_ID, "clap.plugin-factory"));
static_assert(same(CLAP_EXT_AUDIO_PORTS, "clap.audio-ports"));
static_assert(same(CLAP_EXT_AUDIO_PORTS_ACTIVATION, "clap.audio-ports-activation/2"));
// The final and the compat ids of audio-ports activation are pinned separately.
static_assert(same(CLAP_EXT_AUDIO_PORTS_ACTIVATION_COMPAT, "clap.audio-ports-activation/draft-2"));
static_assert(same(CLAP_EXT_PARAMS, "clap.params"));
static_assert(same(CLAP_EXT_STATE, "clap.state"));
static_assert(same(CLAP_EXT_TAIL, "clap.tail"));
static_assert(same(CLAP_EXT_GUI, "clap.gui"));
static_assert(same(CLAP_EXT_LOG, "clap.log"));
static_assert(same(CLAP_EXT_THREAD_CHECK, "clap.thread-check"));
static_assert(same(CLAP_EXT_TIMER_SUPPORT, "clap.timer-support"));
static_assert(same(CLAP_EXT_POSIX_FD_SUPPORT, "clap.posix-fd-support"));
static_assert(same(CLAP_EXT_NOTE_PORTS, "clap.note-ports"));
// Port type and window API names are compared the same way.
static_assert(same(CLAP_PORT_STEREO, "stereo") && same(CLAP_PORT_MONO, "mono"));
static_assert(same(CLAP_WINDOW_API_X11, "x11") && same(CLAP_WINDOW_API_WAYLAND, "wayland"));
static_assert(same(CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, "audio-effect"));
static_assert(same(CLAP_PLUGIN_FEATURE_REVERB, "reverb"));
static_assert(same(CLAP_PLUGIN_FEATURE_STEREO, "stereo"));
} // namespace clap_abi_check
