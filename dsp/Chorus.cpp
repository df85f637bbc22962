#include "dsp/Chorus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr double kLineSeconds = 0.2;
constexpr double kDryHz = 880.0;
constexpr double kWetHz = 3400.0;
} // namespace

Chorus::Chorus()
{
  for (LFO& lfo : mLFOs)
    lfo.SetShape(LFO::MakeBezCache());
  mDepthRamp.SetUnramped(1.0);
  Reset(44100.0);
  SetLFOs();
  mDry.SetFreq(kDryHz);
  mWet.SetFreq(kWetHz);
  SetVoiceDepth(1.0);
}

void Chorus::Reset(double sampleRate)
{
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    mSampleRate = sampleRate;
  for (LFO& lfo : mLFOs)
    lfo.Reset(mSampleRate);
  mDry.Reset(mSampleRate);
  mWet.Reset(mSampleRate);
  mDepthRamp.EndRamp();
  mDelayRamp.SetUnramped(mBaseDelay * 0.001 * mSampleRate);

  mWriteIndex = 0;
  mDelayLength = std::max(1, static_cast<int>(kLineSeconds * mSampleRate));
  mMaxTap = std::max(0, mDelayLength - 2);
  mLine.Resize(static_cast<size_t>(mDelayLength));
  std::fill_n(mLine.data(), mDelayLength, 0.0);
}

void Chorus::SetVoiceDepth(double depth)
{
  mVoiceDepth = depth;
  mInputGain = 1.0 / (depth + 1.0);
}

void Chorus::SetBaseDelay(double ms)
{
  if (!std::isfinite(ms))
    return;
  const double limited = std::clamp(ms, 0.0, kMaxBaseDelayMs);
  if (limited == mBaseDelay)
    return;
  mBaseDelay = limited;
  mDelayRamp.SetTarget(limited * 0.001 * mSampleRate);
}

void Chorus::SetSpread(double spread)
{
  if (spread == mSpread)
    return;
  mSpread = spread;
  SetLFOs();
}

void Chorus::SetLFOFreq(double hz)
{
  if (hz == mLFORate)
    return;
  mLFORate = hz;
  SetLFOs();
}

void Chorus::SetLFODepth(double depth)
{
  if (std::isfinite(depth))
    mDepthRamp.SetTarget(std::clamp(depth, 0.0, 1.0));
}

void Chorus::SetLFOs()
{
  const double f = mLFORate;
  const double s = mSpread;
  mLFOs[0].SetFreq(f);
  mLFOs[1].SetFreq((0.33 * s + 1.0) * f);
  mLFOs[2].SetFreq((0.67 * s + 1.0) * f);
  mLFOs[3].SetFreq((1.33 * s + 1.0) * f);
}

// Linear interpolation between the samples delay and delay + 1 ago; a delay of 0
// reads the sample written in this same call. The limit keeps every read inside
// the line whatever the delay (a NaN reads the newest sample).
Chorus::TapPoint Chorus::Tap(double delay, int32_t writeIndex) const
{
  const double t = std::min(std::max(0.0, delay), mMaxTap);
  const int i = static_cast<int>(t);
  int j = writeIndex - i;
  if (j < 0)
    j += mDelayLength;
  int k = j - 1;
  if (k < 0)
    k += mDelayLength;
  return {j, k, t - i};
}

// Tap on both lanes at once, the left lane's point to left and the right's to right:
// each lane computed as Tap computes it, bit for bit (SSE2's max and min pick the
// same operand as std::max and std::min here, NaN included; truncation is the same).
void Chorus::TapPair(StereoSample delay, int32_t writeIndex, TapPoint* left, TapPoint* right) const
{
  static_assert(sizeof(TapPoint) == 16 && offsetof(TapPoint, older) == 4 && offsetof(TapPoint, fraction) == 8);
  const StereoSample t = _mm_min_pd(_mm_set1_pd(mMaxTap), _mm_max_pd(delay.v, _mm_setzero_pd()));
  const __m128i i = _mm_cvttpd_epi32(t.v);
  const StereoSample fraction = t - StereoSample(_mm_cvtepi32_pd(i));
  const __m128i length = _mm_set1_epi32(mDelayLength);
  const auto wrap = [length](__m128i j) { return _mm_add_epi32(j, _mm_and_si128(_mm_srai_epi32(j, 31), length)); };
  const __m128i newer = wrap(_mm_sub_epi32(_mm_set1_epi32(writeIndex), i));
  const __m128i older = wrap(_mm_sub_epi32(newer, _mm_set1_epi32(1)));
  const __m128i points = _mm_unpacklo_epi32(newer, older);
  const __m128i bits = _mm_castpd_si128(fraction.v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(left), _mm_unpacklo_epi64(points, bits));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(right), _mm_unpackhi_epi64(points, bits));
}

// The taps in the order the voices are summed, from the last voice to the first.
void Chorus::PrepareSample(int32_t writeIndex, TapPoint* taps)
{
  mDelayRamp.Ramp();
  mDepthRamp.Ramp();
  const double delay = mDelayRamp.GetValue();
  const double depth = mDepthRamp.GetValue();
  for (int v = kVoices - 1; v >= 0; --v)
    taps[kVoices - 1 - v] = Tap((mLFOs[v].Calc() * depth + 1.0) * delay, writeIndex);
  if (mSuperStereo)
    for (int v = kVoices - 1; v >= 0; --v)
      taps[2 * kVoices - 1 - v] = Tap((mLFOs[v].CalcPhaseOffset(0.25) * depth + 1.0) * delay, writeIndex);
}

double Chorus::LeftVoicesWet(const TapPoint* taps)
{
  double sum = 0.0;
  for (int v = 0; v < kVoices; ++v)
    sum += Read(taps[v]);
  const StereoOTAAllPass kept = mWet;
  const double wet = mWet.Process(sum).Left();
  mWet.KeepRightLaneOf(kept);
  return wet;
}

void Chorus::Process(double* left, double* right)
{
  TapPoint taps[kTapsPerSample];
  PrepareSample(mWriteIndex, taps);
  const StereoSample out = Run({*left, *right}, taps, {mInputGain, mVoiceDepth});
  *left = out.Left();
  *right = out.Right();
}

void Chorus::Reserve(int n)
{
  if (n < 1)
    return;
  const auto size = static_cast<std::size_t>(n);
  mTapBuf.Resize(size * kTapsPerSample);
  mGainBuf.Resize(size);
  mDelayBuf.Resize(size);
  mSwingBuf.Resize(size);
  mVoiceBuf.Resize(size);
}

// The same taps as PrepareSample for each sample in turn, computed in another order:
// first the glides of the block, then voice by voice, so that each voice's loop keeps
// its LFO and the line position in registers instead of going through all eight taps
// at every sample.
void Chorus::PrepareBlock(const double* depth, const double* delayMs, int n)
{
  Reserve(n);
  for (int i = 0; i < n; ++i)
  {
    SetVoiceDepth(depth[i]);
    SetBaseDelay(delayMs[i]);
    mGainBuf[i] = {mInputGain, mVoiceDepth};
    mDelayRamp.Ramp();
    mDepthRamp.Ramp();
    mDelayBuf[i] = mDelayRamp.GetValue();
    mSwingBuf[i] = mDepthRamp.GetValue();
  }
  for (int v = 0; v < kVoices; ++v)
    PrepareVoice(v, n);
}

void Chorus::PrepareVoice(int v, int n)
{
  const double* delay = mDelayBuf.data();
  const double* swing = mSwingBuf.data();
  TapPoint* taps = mTapBuf.data();
  LFO& lfo = mLFOs[v];
  // The voices are summed from the last to the first (PrepareSample).
  const int left = kVoices - 1 - v;
  const int right = 2 * kVoices - 1 - v;
  int32_t writeIndex = mWriteIndex;
  if (mSuperStereo)
  {
    StereoSample* values = mVoiceBuf.data();
    lfo.CalcPairs(n, 0.25, values);
    for (int i = 0; i < n; ++i, taps += kTapsPerSample)
    {
      TapPair((values[i] * swing[i] + 1.0) * delay[i], writeIndex, &taps[left], &taps[right]);
      if (++writeIndex >= mDelayLength)
        writeIndex = 0;
    }
    return;
  }
  for (int i = 0; i < n; ++i, taps += kTapsPerSample)
  {
    taps[left] = Tap((lfo.Calc() * swing[i] + 1.0) * delay[i], writeIndex);
    if (++writeIndex >= mDelayLength)
      writeIndex = 0;
  }
}
