// Feature strings of a plug-in descriptor (the ones this system uses).
#pragma once

#include "clap/private/std.h"

#define CLAP_PLUGIN_FEATURE_AUDIO_EFFECT "audio-effect"
#define CLAP_PLUGIN_FEATURE_STEREO "stereo"
