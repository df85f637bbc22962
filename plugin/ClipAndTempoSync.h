#pragma once
// Pure helpers of the engine that need no instance: the inter-stage soft clip and
// the tempo-sync arithmetic. Kept out of the class so they can be checked alone.

#include <cstdint>

#include "dsp/StereoSample.h"

// Bends |x| above 2 along a quadratic Bezier from (2, 2) through (4, 4) to (8, 4),
// so a hot stage cannot drive the next one past 4. Both channels independently.
void ApplyOverloadClip(double& l, double& r);
// The same on both channels of a vector; inline, for the sample loop, with the rare
// bend out of line.
StereoSample OverloadClipSlow(StereoSample x);
inline StereoSample OverloadClip(StereoSample x)
{
  // Not above 2 in both lanes (a NaN takes the slow path, which lets it through).
  const __m128d within = _mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), x.v), _mm_set1_pd(2.0));
  return _mm_movemask_pd(within) == 3 ? x : OverloadClipSlow(x);
}

// Frequency of a tempo-synchronised LFO: the beat rate times the multiplier of the
// rate's division (Quorvel::QuantizeTempoSyncLFO). A tempo that is not a positive
// finite number counts as 120 BPM. An LFO frequency of 2 is one cycle a second.
double TempoSyncedFreq(double tempo, double rate);

// Tempo-sync counts are kept in 64 bits: a transport hours in or an absurd tempo
// must not overflow. Conversions from double truncate toward zero and saturate.
int64_t SaturatingSamples(double x);

// One full LFO cycle in samples (an even count) for an LFO at freq; 0 when freq is
// not above 0 (free running).
int64_t SyncPeriod(double sampleRate, double freq);

// Countdown to the next restart of an LFO of period P after the transport moved to
// pos with a block of n samples: the restarts fall where pos - n + i + 1 is a
// multiple of P, or on sample 0 when pos - n itself is one.
int64_t ResyncCountdown(int64_t pos, int n, int64_t period);
