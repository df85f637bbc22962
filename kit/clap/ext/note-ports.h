// Only the id: an audio effect without note ports answers null for it.
#pragma once

#include "clap/private/std.h"

static const CLAP_CONSTEXPR char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
