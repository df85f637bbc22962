#pragma once
// One modulation destination of the engine: which source moves it, how far, where
// it last stood, and the per-block curve the stages read sample by sample.

#include "dsp/GrowBuffer.h"
#include "plugin/QuorvelParams.h"

#include <cstdint>

struct ModSrc
{
  int32_t source = kSrcNone; // an ESrc value, until the first block sets it
  double strength = 0.0;
  // Normalised over the destination's range, in the knob's own (shaped) domain.
  double displayPosition = 0.0;
  // Stored by the panel layout for its own bookkeeping; the engine never reads them.
  int32_t ledTag = -1;
  int32_t knobTag = -1;
  // Grown by Quorvel::ResizeBuffers to the longest block seen; never shrunk.
  GrowBuffer<double> output;
};
