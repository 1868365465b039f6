#pragma once

#include "private/std.h"
#include "private/macros.h"

// Musical and real time as 32.31 fixed point, so loop points compare exactly.
static const CLAP_CONSTEXPR int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
static const CLAP_CONSTEXPR int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
