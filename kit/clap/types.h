// Scalar typedefs shared by several records: ids, fixed-point times, timestamps,
// colours, string capacities and the universal plug-in id.
#pragma once

#include "clap/private/std.h"

CLAP_EXTERN_C_BEGIN

typedef uint32_t clap_id;
static const CLAP_CONSTEXPR clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed point: value / factor gives beats or seconds.
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
static const CLAP_CONSTEXPR int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
static const CLAP_CONSTEXPR int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

// Seconds since the UNIX epoch.
typedef uint64_t clap_timestamp;
static const CLAP_CONSTEXPR clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

enum
{
  CLAP_NAME_SIZE = 256,
  CLAP_PATH_SIZE = 1024,
};

typedef struct clap_color
{
  uint8_t alpha;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
} clap_color_t;

static const CLAP_CONSTEXPR clap_color_t CLAP_COLOR_TRANSPARENT = {0, 0, 0, 0};

// Names a plug-in across plug-in standards; for CLAP, abi is "clap" and id the descriptor's id.
typedef struct clap_universal_plugin_id
{
  const char* abi;
  const char* id;
} clap_universal_plugin_id_t;

CLAP_EXTERN_C_END
