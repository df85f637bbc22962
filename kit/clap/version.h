// The version record that opens the entry, descriptors, the host and the indexer.
#pragma once

#include "clap/private/std.h"

CLAP_EXTERN_C_BEGIN

typedef struct clap_version
{
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
} clap_version_t;

#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 10

#define CLAP_VERSION_INIT                                                                                              \
  {                                                                                                                    \
    (uint32_t) CLAP_VERSION_MAJOR, (uint32_t)CLAP_VERSION_MINOR, (uint32_t)CLAP_VERSION_REVISION                       \
  }

static const CLAP_CONSTEXPR clap_version_t CLAP_VERSION = CLAP_VERSION_INIT;

// Versions 0.x were development versions; every 1.x record layout is compatible.
static inline CLAP_CONSTEXPR bool clap_version_is_compatible(const clap_version_t v)
{
  return v.major >= 1;
}

CLAP_EXTERN_C_END
