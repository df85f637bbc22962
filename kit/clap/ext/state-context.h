// Only the id: hosts may ask for it, and this system answers null.
#pragma once

#include "clap/private/std.h"

static const CLAP_CONSTEXPR char CLAP_EXT_STATE_CONTEXT[] = "clap.state-context/2";
