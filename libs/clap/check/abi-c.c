/* The headers must also compile as plain C: hosts written in C include them. */
#include <clap/clap.h>

typedef char clap_abi_c_event_header[sizeof(clap_event_header_t) == 16 ? 1 : -1];
typedef char clap_abi_c_param_value[sizeof(clap_event_param_value_t) == 56 ? 1 : -1];
typedef char clap_abi_c_process[sizeof(clap_process_t) == 64 ? 1 : -1];
