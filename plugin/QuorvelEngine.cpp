// The audio engine of Quorvel: parameter hand-off at every block start, modulation
// sources and destination curves, the stage chain on two channels in double
// precision, and the meter snapshot for the editor. Everything here runs on the
// host's audio thread, or on the main thread during activation; nothing allocates
// once the buffers have grown to the block size, nothing locks.

#include "dsp/Glide.h"
#include "plugin/ClipAndTempoSync.h"
#include "plugin/quorvel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Keeps every tempo-sync count and its doubling far inside int64_t, and exact in a double.
constexpr int64_t kMaxSyncSamples = int64_t{1} << 52;

// The shaped destinations move along their parameter's own knob curve, so that a
// modulated knob shows its position in the knob's travel.
constexpr const ParamRow& kCutoffRow = kParamTable[kCutoffFilterFrequency];
constexpr double kChorusDelayShape = kParamTable[kChorusDelay].shape;
// "chorus delay" runs 0..1 over the chorus's base delays up to 50 ms.
constexpr double kChorusDelayMaxMs = 50.0;
// "ADSR attack", "ADSR decay" and "ADSR release" run 0..1 up to 6 seconds a stage; the
// envelope takes milliseconds.
constexpr double kADSRStageMaxMs = 6000.0;
// The input ceiling: +80 dBFS, 18 dB above the loudest this plug-in sends itself (its
// ladder oscillating at full resonance, the limiter off), so no audio, not even a chain
// of two of it, reaches it. Absurd input beyond (1e30, say) would otherwise fill the
// followers and the linear filters with levels they take tens of seconds to forget.
constexpr double kInputCeiling = 1e4;
// The detector's ceiling: both channels at +24 dBFS in phase, where a full-scale input
// stands at the highest "input trim". No setting tells levels above 0 dB apart (the
// follower's ceiling goes up to 0 dB), but the followers would spend seconds releasing
// from absurd input; from here they release as from the loudest input a host can send.
constexpr double kDetectorCeiling = 1.5 * 15.848931924611133; // 10^(24 / 20)
static_assert(kParamTable[kInputTrim].max == 24.0, "the detector's ceiling stands at the highest input trim");
// How fast a filter frequency glides to a new parameter value (dsp/Glide.h): fast enough
// that a jump over the whole range (11 octaves) takes only 45 ms, slow enough that no
// filter carries a burst over.
constexpr double kGlideOctavesPerSecond = 250.0;
// A free-running "LFO rate" of 0..1 gives 0 to 8 cycles a second. An LFO's frequency
// counts half cycles (one cycle takes 2 / frequency seconds), hence twice 8.
constexpr double kFreeLFOFreqPerRate = 16.0;

// Rounds half away from zero and limits to 0..hi; a NaN gives 0.
int RoundedChoice(double v, int hi)
{
  if (!(v > 0.0))
    return 0;
  return v >= hi ? hi : static_cast<int>(std::lround(v));
}

double DbToGain(double db)
{
  return std::pow(10.0, db / 20.0);
}

void ClipOverload(double& x)
{
  const double a = std::fabs(x);
  if (!(a > 2.0))
    return; // also lets a NaN through for the non-finite guard to catch
  double y = 4.0;
  if (a < 8.0)
  {
    const double t = (std::sqrt(8.0 * a) - 4.0) / 4.0;
    y = 2.0 * (1.0 - t) * (1.0 - t) + 8.0 * t * (1.0 - t) + 4.0 * t * t;
  }
  x = std::copysign(y, x);
}

// c^g for c in 0..1. The two exponents of the shaped destinations take a square root
// and products instead of pow, which costs several times as much at every sample; the
// result differs from pow's by at most a few units in the last place.
double ShapedPower(double c, double g)
{
  if (g == 1.5)
    return c * std::sqrt(c);
  if (g == 2.5)
    return c * c * std::sqrt(c);
  return std::pow(c, g);
}

// One restart countdown of a synchronised LFO, run once per sample.
void CountDown(int64_t& countdown, int64_t period, LFO& lfo)
{
  if (period > 0 && --countdown <= 0)
  {
    lfo.Restart();
    countdown = period;
  }
}

const double* SelectModSource(int source, const double* env, const double* adsr, const double* lfoA, const double* lfoB)
{
  switch (source)
  {
    case kSrcLFO1: return lfoA;
    case kSrcADSR: return adsr;
    case kSrcEnvFollower: return env;
    case kSrcLFO2: return lfoB;
    default: return nullptr;
  }
}

// LED brightness of one destination: how strongly its source moves it right now.
double ModActivity(const ModSrc& mod, bool stageOn, double env, double adsr, double lfo1, double lfo2)
{
  if (!stageOn)
    return 0.0;
  double v = 0.0;
  switch (mod.source)
  {
    case kSrcNone: return 1.0;
    case kSrcEnvFollower: v = env; break;
    case kSrcADSR: v = adsr; break;
    case kSrcLFO1: v = lfo1; break;
    case kSrcLFO2: v = lfo2; break;
    default: break;
  }
  return std::sqrt(std::fabs(mod.strength)) * v;
}

// Needle scale shared by the levels and thresholds: -24 dB at 0, 0 dB at 1.
double MeterLevel(double gain)
{
  return std::clamp((gain - 0.06309573444802) / 0.93690426555198, 0.0, 1.0);
}

bool IsFinite(double x)
{
  return std::fabs(x) <= DBL_MAX;
}

// A finite sample limited to a ceiling; infinities and NaNs pass unchanged, for the
// non-finite guard.
double Bound(double x, double ceiling)
{
  const double a = std::fabs(x);
  return a > ceiling && a <= DBL_MAX ? std::copysign(ceiling, x) : x;
}

double BoundInput(double x)
{
  return Bound(x, kInputCeiling);
}
} // namespace

void ApplyOverloadClip(double& l, double& r)
{
  ClipOverload(l);
  ClipOverload(r);
}

StereoSample OverloadClipSlow(StereoSample x)
{
  double l = x.Left(), r = x.Right();
  ApplyOverloadClip(l, r);
  return {l, r};
}

double TempoSyncedFreq(double tempo, double rate)
{
  // A host that sends no tempo, or one that makes no sense, runs at 120 BPM.
  const double b = (std::isfinite(tempo) && tempo > 0.0) ? tempo / 60.0 : 2.0;
  switch (Quorvel::QuantizeTempoSyncLFO(rate))
  {
    case 0: return b * 0.5;
    case 1: return (b + b) / 3.0;
    case 2: return b;
    case 3: return b * 2.0;
    case 4: return b * 3.0;
    case 5: return b * 4.0;
    case 6: return b * 6.0;
    default: return b * 8.0;
  }
}

int64_t SaturatingSamples(double x)
{
  if (!(x > -static_cast<double>(kMaxSyncSamples)))
    return std::isnan(x) ? 0 : -kMaxSyncSamples;
  if (x >= static_cast<double>(kMaxSyncSamples))
    return kMaxSyncSamples;
  return static_cast<int64_t>(x);
}

int64_t SyncPeriod(double sampleRate, double freq)
{
  if (!(freq > 0.0))
    return 0;
  return 2 * SaturatingSamples(sampleRate / freq);
}

int64_t ResyncCountdown(int64_t pos, int n, int64_t period)
{
  if (period <= 0)
    return 0;
  const int64_t d = pos - n;
  // How far d - 1 lies past a multiple of the period (a floored remainder).
  int64_t past = (d - 1) % period;
  if (past < 0)
    past += period;
  return period - 1 - past;
}

// ---------------------------------------------------------------------------------
// Modulation routing and tempo sync

int Quorvel::QuantizeTempoSyncLFO(double rate)
{
  const double r = rate > 0.0 ? std::min(rate, 1.0) : 0.0;
  return std::clamp(static_cast<int>(std::sqrt(r) * 7.0), 0, 7);
}

void Quorvel::SetLFOs(double sampleRate)
{
  mLFO1.SetShape(LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(RoundedChoice(mPendingValues[kLFO1Shape], 4))));
  mLFO2.SetShape(LFO::MakeLFOCache(static_cast<LFO::ELFOShape>(RoundedChoice(mPendingValues[kLFO2Shape], 4))));

  const double tempo = GetTempo();
  const bool sync[2] = {mPendingValues[kLFO1TempoSync] >= 0.5, mPendingValues[kLFO2TempoSync] >= 0.5};
  const double rate[2] = {mPendingValues[kLFO1Rate], mPendingValues[kLFO2Rate]};
  double freq[2];
  for (int k = 0; k < 2; ++k)
    freq[k] = sync[k] ? TempoSyncedFreq(tempo, rate[k]) : rate[k] * kFreeLFOFreqPerRate;

  mLFO1.SetFreq(freq[0]);
  mLFO2.SetFreq(freq[1]);
  mLFO3.SetFreq(0.5 * freq[0]);
  mLFO4.SetFreq(0.5 * freq[1]);

  for (int k = 0; k < 2; ++k)
  {
    if (sync[k] && freq[k] > 0.0)
    {
      mSyncPeriod[k] = SyncPeriod(sampleRate, freq[k]);
      mHalfSyncPeriod[k] = SyncPeriod(sampleRate, 0.5 * freq[k]);
      // A shorter period takes effect at once instead of after the running count.
      mSyncCountdown[k] = std::min(mSyncCountdown[k], mSyncPeriod[k]);
      mHalfSyncCountdown[k] = std::min(mHalfSyncCountdown[k], mHalfSyncPeriod[k]);
    }
    else
    {
      mSyncPeriod[k] = mHalfSyncPeriod[k] = 0;
      mSyncCountdown[k] = mHalfSyncCountdown[k] = 0;
    }
  }
}

void Quorvel::ResyncToTransport(int n)
{
  const int64_t pos = SaturatingSamples(GetSamplePos());
  if (pos == mLastTransportPos)
    return;
  // Only LFO 1 and 2 follow the transport; LFO 3 and 4 keep their own counts.
  for (int k = 0; k < 2; ++k)
    mSyncCountdown[k] = ResyncCountdown(pos, n, mSyncPeriod[k]);
  mLastTransportPos = pos;
}

void Quorvel::CalcModSources(const double* detectorL, const double* detectorR, double* envOut, double* adsrOut,
                             double* lfo1, double* lfo2, int n)
{
  if (n < 1)
    return;
  const bool sync1 = mSyncPeriod[0] != 0 || mHalfSyncPeriod[0] != 0;
  const bool sync2 = mSyncPeriod[1] != 0 || mHalfSyncPeriod[1] != 0;
  const double floorToCeiling = std::max(mCeilingGain - mFloorGain, 1e-9);

  for (int i = 0; i < n; ++i)
  {
    if (sync1)
    {
      CountDown(mSyncCountdown[0], mSyncPeriod[0], mLFO1);
      CountDown(mHalfSyncCountdown[0], mHalfSyncPeriod[0], mLFO3);
    }
    if (sync2)
    {
      CountDown(mSyncCountdown[1], mSyncPeriod[1], mLFO2);
      CountDown(mHalfSyncCountdown[1], mHalfSyncPeriod[1], mLFO4);
    }

    const double d = Bound((detectorL[i] * mTrimGain + mTrimGain * detectorR[i]) * 0.75, kDetectorCeiling);

    const double e = mEnvFollower.Process(d);
    const double level = (e - mFloorGain) / floorToCeiling;
    envOut[i] = level < 0.0 ? 0.0 : std::min(level, 1.0);

    const bool wasOpen = mGate.mOpen;
    const bool open = mGate.Process(d) != 0;
    if (wasOpen && !open)
      mADSR.End();
    else if (!wasOpen && open)
      mADSR.Start(1.0);
    adsrOut[i] = mADSR.Calc();

    lfo1[i] *= 0.5;
    lfo2[i] *= 0.5;
  }
}

double* Quorvel::CalcModDest(ModSrc& mod, double min, double max, double base, const double* env, const double* adsr,
                             const double* lfoA, const double* lfoB, int n)
{
  double* out = mod.output.data();
  if (n < 1)
    return out;
  if (const double* src = SelectModSource(mod.source, env, adsr, lfoA, lfoB))
  {
    const double s = mod.strength * (max - min);
    for (int i = 0; i < n; ++i)
      out[i] = std::clamp(src[i] * s + base, min, max);
  }
  else
  {
    std::fill_n(out, n, base);
  }
  mod.displayPosition = (out[n - 1] - min) / (max - min);
  return out;
}

double* Quorvel::CalcModDestShaped(ModSrc& mod, double min, double max, double base, const double* env,
                                   const double* adsr, const double* lfoA, const double* lfoB, int n, double shape)
{
  double* out = mod.output.data();
  if (n < 1)
    return out;
  const double range = max - min;
  if (const double* src = SelectModSource(mod.source, env, adsr, lfoA, lfoB))
  {
    // Modulated along the knob's travel, not along the frequency or time scale.
    const double knob = std::pow((base - min) / range, 1.0 / shape);
    for (int i = 0; i < n; ++i)
    {
      const double c = std::clamp(src[i] * mod.strength + knob, 0.0, 1.0);
      out[i] = min + range * ShapedPower(c, shape);
    }
  }
  else
  {
    std::fill_n(out, n, base);
  }
  mod.displayPosition = std::pow((out[n - 1] - min) / range, 1.0 / shape);
  return out;
}

// ---------------------------------------------------------------------------------
// Parameter hand-off

void Quorvel::ApplyPendingParamState()
{
  // Each value is read whole; values written together may arrive a block apart.
  const PendingParamValues& p = mPendingValues;
  const auto setMod = [&p](ModSrc& mod, int sourceIdx, int strengthIdx) {
    mod.source = RoundedChoice(p[sourceIdx], kNumSrcs - 1);
    mod.strength = p[strengthIdx];
  };
  constexpr auto relaxed = std::memory_order_relaxed;

  mSidechainOn = p[kSidechainDetector] >= 0.5;
  mTrimGain = DbToGain(p[kInputTrim]);

  const double slowness = 1.0 - p[kEnvelopeFollowerSpeed];
  mEnvFollower.SetAttackSpeed(slowness * 40.0 + 10.0);
  mEnvFollower.SetReleaseSpeed(slowness * 400.0 + 100.0);

  mFloorGain = DbToGain(p[kEnvelopeFollowerFloor]);
  mCeilingGain = DbToGain(p[kEnvelopeFollowerCeiling]);
  mGateOnGain = DbToGain(p[kADSRGateOnThreshold]);
  mGateOffGain = DbToGain(p[kADSRGateOnThreshold] - p[kADSRGateHysteresis]);
  mGate.SetThreshold(mGateOnGain, mGateOffGain);
  mGate.SetHold(p[kADSRGateHold]);

  mADSR.SetADSR(0.0, p[kADSRAttack] * kADSRStageMaxMs, p[kADSRDecay] * kADSRStageMaxMs, p[kADSRSustain],
                p[kADSRRelease] * kADSRStageMaxMs);

  mFilterOn.store(p[kCutoffFilterEnable] >= 0.5, relaxed);
  mCutoffShape = RoundedChoice(p[kCutoffFilterShape], 2);
  setMod(mCutoffMod, kCutoffFilterModulationSource, kCutoffFilterModulationStrength);
  mCutoffBase = p[kCutoffFilterFrequency];

  const double resonance = p[kResonance];
  mLadder.SetResonance(resonance);
  mBandHighPass.SetQ(1.0 + 4.0 * resonance);

  mHighPassTarget = p[kHighPassFrequency];

  mDriveOn.store(p[kDriveEnable] >= 0.5, relaxed);
  setMod(mDriveMod, kDriveModulationSource, kDriveModulationStrength);
  mDriveBase = p[kDrive];
  mDriver.SetFeedback(p[kDriveFeedback] >= 0.5);

  mPhaserOn.store(p[kPhaserEnable] >= 0.5, relaxed);
  setMod(mPhaserWetMod, kPhaserWetModulationSource, kPhaserWetModulationStrength);
  mPhaserWetBase = p[kPhaserWet];
  setMod(mPhaserFreq1Mod, kPhaserFrequency1ModulationSource, kPhaserFrequency1ModulationStrength);
  setMod(mPhaserFreq2Mod, kPhaserFrequency2ModulationSource, kPhaserFrequency2ModulationStrength);
  setMod(mPhaserFreq3Mod, kPhaserFrequency3ModulationSource, kPhaserFrequency3ModulationStrength);
  // The phaser's corners glide as the filters' frequencies do, from what has sounded.
  if (mPhaserSounded)
  {
    mPhaser.GlideToFreqs(p[kPhaserFrequency1], p[kPhaserFrequency2], p[kPhaserFrequency3], mGlideRatio);
  }
  else
  {
    mPhaser.SetFreq1(p[kPhaserFrequency1]);
    mPhaser.SetFreq2(p[kPhaserFrequency2]);
    mPhaser.SetFreq3(p[kPhaserFrequency3]);
  }
  mPhaser.mFeedback = p[kPhaserFeedback];
  mPhaser.mSuperStereo = p[kPhaserSuperStereo] >= 0.5;

  mChorusOn.store(p[kChorusEnable] >= 0.5, relaxed);
  setMod(mChorusWetMod, kChorusWetModulationSource, kChorusWetModulationStrength);
  mChorusWetBase = p[kChorusWet];
  setMod(mChorusDelayMod, kChorusDelayModulationSource, kChorusDelayModulationStrength);
  mChorusDelayBase = p[kChorusDelay] * kChorusDelayMaxMs;
  mChorus.SetSpread(p[kChorusSpread]);
  mChorus.mSuperStereo = p[kChorusSuperStereo] >= 0.5;

  setMod(mOutputMod, kOutputModulationSource, kOutputModulationStrength);
  mOutputBase = p[kOutput];

  mMotorizedOn.store(p[kMotorizedKnobs] >= 0.5, relaxed);
  mBrickwallOn = p[kBrickwallLimit] >= 0.5;

  SetLFOs(GetSampleRate());
  SetTailSize(mTailLength.Update(p, GetSampleRate()));
}

// ---------------------------------------------------------------------------------
// Activation

void Quorvel::ResizeBuffers(int n)
{
  if (n <= 0)
    return;
  const auto size = static_cast<std::size_t>(n);
  for (ModSrc* mod : {&mCutoffMod, &mDriveMod, &mOutputMod, &mChorusWetMod, &mChorusDelayMod, &mPhaserWetMod,
                      &mPhaserFreq1Mod, &mPhaserFreq2Mod, &mPhaserFreq3Mod})
    mod->output.Resize(size);
  for (GrowBuffer<double>* buffer : {&mEnvBuf, &mADSRBuf, &mWorkL, &mWorkR, &mDetectorL, &mDetectorR})
    buffer->Resize(size);
  mCutoffCoeffs.Resize(size);
  mHighPassCoeffs.Resize(size);
  mPhaser.Reserve(n);
  mChorus.Reserve(n);
}

void Quorvel::ResetDSPState(double sampleRate)
{
  mLFO1.Reset(sampleRate);
  mLFO2.Reset(sampleRate);
  mLFO3.Reset(sampleRate);
  mLFO4.Reset(sampleRate);
  mEnvFollower.Reset(sampleRate);
  mGate.Reset(sampleRate);
  mADSR.Reset(sampleRate);
  mLadder.Reset(sampleRate);
  mBandHighPass.Reset(sampleRate);
  // A reset starts at the parameters' values, with nothing to glide from until the
  // filters have run audio again.
  mHighPassNow = mHighPassTarget;
  mCutoffBaseNow = mCutoffBase;
  mHighPassSounded = mPhaserSounded = false;
  mCutoffShapeSounded = kNoCutoffShape;
  mHighPass.SetFreq(mHighPassNow);
  mHighPass.Reset(sampleRate);
  const double ratio = std::exp2(kGlideOctavesPerSecond / sampleRate);
  mGlideRatio = ratio > 1.0 && ratio <= DBL_MAX ? ratio : DBL_MAX;
  mDriver.Reset(sampleRate);
  mPhaser.Reset(sampleRate);
  mChorus.Reset(sampleRate);
  mLimiterHold = 0.0;
}

void Quorvel::OnReset()
{
  const int blockSize = std::max(GetBlockSize(), 1);
  const double sampleRate = GetSampleRate();

  ResizeBuffers(blockSize);
  // The LFOs grow their block buffers on first use: do it here, on the main thread,
  // so blocks up to the activation size never allocate on the audio thread.
  for (LFO* lfo : {&mLFO1, &mLFO2, &mLFO3, &mLFO4})
    lfo->CalcBuf(blockSize);

  ApplyPendingParamState();
  mLastTransportPos = -1;
  mHalfSyncCountdown[0] = mHalfSyncCountdown[1] = 0;
  mSyncCountdown[0] = mSyncCountdown[1] = 0;
  ResetDSPState(sampleRate);

  mMeterCountdown = 1;
  mMeterInterval = std::max(1, static_cast<int>(sampleRate / blockSize / kMeterRateHz));
  PublishMeterSnapshot(0.0, 0.0, 0.0, 0.0);
}

// ---------------------------------------------------------------------------------
// Block processing

void Quorvel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const int nOut = NChannelsConnected(iplug::kOutput);
  if (nOut < 1)
    return; // nobody listens: the block leaves no trace, not even in the LFOs or the meters

  ResizeBuffers(nFrames);
  ApplyPendingParamState();
  if (nFrames < 1)
    return;
  const int n = nFrames;
  const double sampleRate = GetSampleRate();

  DecayLimiterHold(n, sampleRate);
  ResyncToTransport(n);
  CopyInputs(inputs, n);
  const BlockSources src = CalcBlockSources(n);

  const bool filterOn = mFilterOn.load(std::memory_order_relaxed);
  const bool driveOn = mDriveOn.load(std::memory_order_relaxed);
  const bool phaserOn = mPhaserOn.load(std::memory_order_relaxed);
  const bool chorusOn = mChorusOn.load(std::memory_order_relaxed);

  // First every enabled stage's per-sample settings, which do not depend on the signal
  // (the costly exponentials and trigonometry among them); then the stages sample by
  // sample, all in one loop, so that their recursions overlap instead of running in turn.
  const Stages on{filterOn, driveOn, phaserOn, chorusOn};
  const double* drive = PrepareStages(on, src, n);
  RunStages(on, drive, n);
  ApplyOutputGain(src, n); // no clip before it: the brickwall limiter, when on, is the last guard

  SilenceNonFinite(n, sampleRate);
  WriteOutputs(outputs, nOut, n);
  AdvanceLFOs(n);
  CountDownToMeterSnapshot(src, n);
}

void Quorvel::DecayLimiterHold(int n, double sampleRate)
{
  // The limiter light fades by one unit per second of processed audio.
  if (mLimiterHold > 0.0)
    mLimiterHold = std::max(0.0, mLimiterHold - n / sampleRate);
}

void Quorvel::CopyInputs(double** inputs, int n)
{
  const int nIn = NChannelsConnected(iplug::kInput);
  const bool inL = nIn > 0 && IsChannelConnected(iplug::kInput, 0);
  const bool inR = nIn > 0 && nIn != 1 && IsChannelConnected(iplug::kInput, 1);
  const bool scL = mSidechainOn && nIn >= 3 && IsChannelConnected(iplug::kInput, 2);
  const bool scR = mSidechainOn && nIn >= 4 && IsChannelConnected(iplug::kInput, 3);

  // A mono input feeds both channels and a mono sidechain both detector channels.
  // The detector keeps the untrimmed signal: the trim is applied when it is read.
  for (int i = 0; i < n; ++i)
  {
    const double x = inL ? BoundInput(inputs[0][i]) : 0.0;
    const double y = inR ? BoundInput(inputs[1][i]) : x;
    const double sx = scL ? BoundInput(inputs[2][i]) : x;
    mWorkL[i] = mTrimGain * x;
    mWorkR[i] = mTrimGain * y;
    mDetectorL[i] = sx;
    mDetectorR[i] = scR ? BoundInput(inputs[3][i]) : (scL ? sx : y);
  }
}

Quorvel::BlockSources Quorvel::CalcBlockSources(int n)
{
  // The LFOs' block buffers are this block's scratch copies: the sources halve them in place.
  double* lfo1 = mLFO1.CalcBuf(n);
  double* lfo2 = mLFO2.CalcBuf(n);
  CalcModSources(mDetectorL.data(), mDetectorR.data(), mEnvBuf.data(), mADSRBuf.data(), lfo1, lfo2, n);
  return {mEnvBuf.data(), mADSRBuf.data(), lfo1, lfo2};
}

const double* Quorvel::PrepareStages(Stages on, const BlockSources& src, int n)
{
  // A filter switched on, or given another shape, has nothing to glide from.
  if (on.filter)
  {
    if (mCutoffShape != mCutoffShapeSounded)
      mCutoffBaseNow = mCutoffBase;
    PrepareCutoffFilter(src, n);
  }
  mCutoffShapeSounded = on.filter ? mCutoffShape : kNoCutoffShape;
  PrepareHighPass(n);
  const double* drive = on.drive ? DriveAmounts(src, n) : nullptr;
  if (on.phaser)
    PreparePhaser(src, n);
  mPhaserSounded = on.phaser;
  if (on.chorus)
    PrepareChorus(src, n);
  return drive;
}

void Quorvel::PrepareCutoffFilter(const BlockSources& src, int n)
{
  const double* cutoff = mCutoffBaseNow == mCutoffBase
                             ? CalcModDestShaped(mCutoffMod, kCutoffRow.min, kCutoffRow.max, mCutoffBase, src.env,
                                                 src.adsr, src.lfo1, src.lfo2, n, kCutoffRow.shape)
                             : GlidingCutoff(src, n);

  // The band-pass shapes put a resonant high-pass under the ladder, a fixed
  // fraction of the cutoff, and make up the level it takes away.
  mBandRatio = 0.0, mBandGain = 1.0;
  if (mCutoffShape == 1)
    mBandRatio = 0.25, mBandGain = 4.0;
  else if (mCutoffShape == 2)
    mBandRatio = 0.75, mBandGain = 8.0;

  // The filters' setters keep their rules (an unchanged or unusable frequency keeps
  // the coefficients); each sample's coefficients are recorded as they come out.
  for (int i = 0; i < n; ++i)
  {
    CutoffCoeffs& c = mCutoffCoeffs[static_cast<std::size_t>(i)];
    mLadder.SetFreq(cutoff[i]);
    c.tune = mLadder.GetTune();
    c.feedbackGain = mLadder.GetFeedbackGain();
    if (mBandRatio > 0.0)
    {
      mBandHighPass.SetFreq(mBandRatio * cutoff[i]);
      c.band = mBandHighPass.GetCoeffs();
    }
  }
}

const double* Quorvel::GlidingCutoff(const BlockSources& src, int n)
{
  const double target = mCutoffBase;
  if (!CanGlide(mCutoffBaseNow, target))
  {
    mCutoffBaseNow = target;
    return CalcModDestShaped(mCutoffMod, kCutoffRow.min, kCutoffRow.max, target, src.env, src.adsr, src.lfo1, src.lfo2,
                             n, kCutoffRow.shape);
  }
  // As CalcModDestShaped, with a base of its own at every sample.
  const double min = kCutoffRow.min, range = kCutoffRow.max - kCutoffRow.min, shape = kCutoffRow.shape;
  const double* mod = SelectModSource(mCutoffMod.source, src.env, src.adsr, src.lfo1, src.lfo2);
  double* out = mCutoffMod.output.data();
  for (int i = 0; i < n; ++i)
  {
    if (mCutoffBaseNow != target)
      mCutoffBaseNow = GlideToward(mCutoffBaseNow, target, mGlideRatio);
    if (mod)
    {
      const double knob = std::pow((mCutoffBaseNow - min) / range, 1.0 / shape);
      const double c = std::clamp(mod[i] * mCutoffMod.strength + knob, 0.0, 1.0);
      out[i] = min + range * ShapedPower(c, shape);
    }
    else
    {
      out[i] = mCutoffBaseNow;
    }
  }
  mCutoffMod.displayPosition = std::pow((out[n - 1] - min) / range, 1.0 / shape);
  return out;
}

void Quorvel::PrepareHighPass(int n)
{
  mHighPassGlideEnd = 0;
  const double target = mHighPassTarget;
  const bool sounded = mHighPassSounded;
  mHighPassSounded = true;
  if (mHighPassNow == target)
    return;
  if (!sounded || !CanGlide(mHighPassNow, target))
  {
    mHighPassNow = target;
    mHighPass.SetFreq(target);
    return;
  }
  int i = 0;
  for (; i < n && mHighPassNow != target; ++i)
  {
    mHighPassNow = GlideToward(mHighPassNow, target, mGlideRatio);
    mHighPass.SetFreq(mHighPassNow);
    mHighPassCoeffs[static_cast<std::size_t>(i)] = mHighPass.GetCoeffs();
  }
  mHighPassGlideEnd = i;
}

const double* Quorvel::DriveAmounts(const BlockSources& src, int n)
{
  const ParamRow& range = kParamTable[kDrive];
  return CalcModDest(mDriveMod, range.min, range.max, mDriveBase, src.env, src.adsr, src.lfo1, src.lfo2, n);
}

void Quorvel::PreparePhaser(const BlockSources& src, int n)
{
  const ParamRow& range = kParamTable[kPhaserWet];
  const double* wet =
      CalcModDest(mPhaserWetMod, range.min, range.max, mPhaserWetBase, src.env, src.adsr, src.lfo1, src.lfo2, n);
  // The frequency destinations are offsets around the knobs' own frequencies, in
  // units of the phaser's sweep depth.
  const double* m1 = CalcModDest(mPhaserFreq1Mod, -1.0, 1.0, 0.0, src.env, src.adsr, src.lfo1, src.lfo2, n);
  const double* m2 = CalcModDest(mPhaserFreq2Mod, -1.0, 1.0, 0.0, src.env, src.adsr, src.lfo1, src.lfo2, n);
  const double* m3 = CalcModDest(mPhaserFreq3Mod, -1.0, 1.0, 0.0, src.env, src.adsr, src.lfo1, src.lfo2, n);
  mPhaser.PrepareBlock(wet, m1, m2, m3, n);
}

void Quorvel::PrepareChorus(const BlockSources& src, int n)
{
  // The chorus delay swings with its own pair of LFOs at half the rate.
  double* lfo3 = mLFO3.CalcBuf(n);
  double* lfo4 = mLFO4.CalcBuf(n);
  for (int i = 0; i < n; ++i)
  {
    lfo3[i] *= 0.5;
    lfo4[i] *= 0.5;
  }
  const ParamRow& wetRange = kParamTable[kChorusWet];
  const double* depth =
      CalcModDest(mChorusWetMod, wetRange.min, wetRange.max, mChorusWetBase, src.env, src.adsr, src.lfo1, src.lfo2, n);
  const double* delay = CalcModDestShaped(mChorusDelayMod, 0.0, kChorusDelayMaxMs, mChorusDelayBase, src.env, src.adsr,
                                          lfo3, lfo4, n, kChorusDelayShape);
  mChorus.PrepareBlock(depth, delay, n);
}

// The stages' recursions (the ladders, the all-passes, the drive's envelope) are each
// bound by the latency of their divisions rather than by the processor's throughput:
// run in turn on one sample, each would wait for the one before. So the loop is skewed
// like a software pipeline: in one pass every stage works on a sample of its own, each
// a sample behind the stage before it, and the pieces of work of one pass, independent
// of each other, overlap in the processor. Every stage still takes its samples in order
// and each input as the stage before left it, so the output is the same to the bit.
void Quorvel::RunStages(Stages on, const double* drive, int n)
{
  // The first passes fill the pipeline and the last ones drain it: only they have
  // stages without a sample. In between, the common case of every stage on runs its
  // passes without a test.
  const int filling = std::min(n, kChorusLag);
  int i = 0;
  for (; i < filling; ++i)
    RunStagesPass<false>(on, drive, i, n);
  if (on.filter && on.drive && on.phaser && on.chorus)
    for (; i < n; ++i)
      RunStagesPass<true>(on, drive, i, n);
  for (; i < n + kChorusLag; ++i)
    RunStagesPass<false>(on, drive, i, n);
}

template <bool kAllInBlock>
[[gnu::always_inline]] inline void Quorvel::RunStagesPass(Stages on, const double* drive, int i, int n)
{
  if constexpr (kAllInBlock)
  {
    on = {true, true, true, true};
    RunFilterAndHighPass(on, i);
    RunDrive(on, drive[i - kDriveLag], i - kDriveLag);
    RunPhaser(on, i - kPhaserLag);
    RunChorus(on, i - kChorusLag);
  }
  else
  {
    if (i < n)
      RunFilterAndHighPass(on, i);
    if (on.drive && i >= kDriveLag && i - kDriveLag < n)
      RunDrive(on, drive[i - kDriveLag], i - kDriveLag);
    if (on.phaser && i >= kPhaserLag && i - kPhaserLag < n)
      RunPhaser(on, i - kPhaserLag);
    if (on.chorus && i >= kChorusLag)
      RunChorus(on, i - kChorusLag);
  }
}

void Quorvel::RunStage(int stage, Stages on, const double* drive, int i)
{
  switch (stage)
  {
    case 0: RunFilterAndHighPass(on, i); break;
    case 1: RunDrive(on, drive[i], i); break;
    case 2: RunPhaser(on, i); break;
    case 3: RunChorus(on, i); break;
    default: break;
  }
}

// A stage that follows an enabled stage gets its input soft-clipped first, so that a
// hot filter or drive cannot push the next stage past 4.
[[gnu::always_inline]] inline void Quorvel::RunFilterAndHighPass(Stages on, int i)
{
  StereoSample x{mWorkL[i], mWorkR[i]};
  if (on.filter)
  {
    const CutoffCoeffs& c = mCutoffCoeffs[static_cast<std::size_t>(i)];
    x = mLadder.Process(x, c.tune, c.feedbackGain);
    if (mBandRatio > 0.0)
      x = mBandGain * mBandHighPass.Process(x, c.band);
  }
  x = i < mHighPassGlideEnd ? mHighPass.Process(x, mHighPassCoeffs[static_cast<std::size_t>(i)]) : mHighPass.Process(x);
  mWorkL[i] = x.Left();
  mWorkR[i] = x.Right();
}

[[gnu::always_inline]] inline void Quorvel::RunDrive(Stages on, double drive, int i)
{
  StereoSample x{mWorkL[i], mWorkR[i]};
  if (on.filter)
    x = OverloadClip(x);
  mDriver.SetDrive(drive);
  x = mDriver.Process(x);
  mWorkL[i] = x.Left();
  mWorkR[i] = x.Right();
}

[[gnu::always_inline]] inline void Quorvel::RunPhaser(Stages on, int i)
{
  StereoSample x{mWorkL[i], mWorkR[i]};
  if (on.filter || on.drive)
    x = OverloadClip(x);
  // The phaser clips its own input as well, even as the first stage: its feedback loop
  // of nonlinear all-passes is voiced for a signal within 4. After a filter or drive a
  // hot sample is thus bent twice (3.0 gives about 2.80, then 2.66): by design, and
  // part of how the factory presets sound.
  x = mPhaser.Tick(OverloadClip(x), i);
  mWorkL[i] = x.Left();
  mWorkR[i] = x.Right();
}

[[gnu::always_inline]] inline void Quorvel::RunChorus(Stages on, int i)
{
  StereoSample x{mWorkL[i], mWorkR[i]};
  if (on.filter || on.drive || on.phaser)
    x = OverloadClip(x);
  x = mChorus.Tick(x, i);
  mWorkL[i] = x.Left();
  mWorkR[i] = x.Right();
}

void Quorvel::ApplyOutputGain(const BlockSources& src, int n)
{
  const ParamRow& range = kParamTable[kOutput];
  const double* gain =
      CalcModDest(mOutputMod, range.min, range.max, mOutputBase, src.env, src.adsr, src.lfo1, src.lfo2, n);
  for (int i = 0; i < n; ++i)
  {
    mWorkL[i] *= gain[i];
    mWorkR[i] *= gain[i];
  }
}

void Quorvel::SilenceNonFinite(int n, double sampleRate)
{
  // A nonlinear filter whose state left its saturation's range (absurd input) would
  // integrate on without end: its block is lost as a whole, since it cannot tell which
  // samples the runaway reached, and the next starts from clean state.
  const bool runaway = mLadder.HasRunAway() || mDriver.HasRunAway() || mPhaser.HasRunAway() || mChorus.HasRunAway();
  bool silenced = false;
  for (int i = 0; i < n; ++i)
  {
    if (runaway || !IsFinite(mWorkL[i]) || !IsFinite(mWorkR[i]))
    {
      mWorkL[i] = mWorkR[i] = 0.0;
      silenced = true;
    }
  }
  // A blown-up filter would stay blown up: start the next block from clean state.
  if (silenced)
    ResetDSPState(sampleRate);
}

void Quorvel::WriteOutputs(double** outputs, int nOut, int n)
{
  const bool outL = IsChannelConnected(iplug::kOutput, 0);
  const bool outR = nOut != 1 && IsChannelConnected(iplug::kOutput, 1);
  if (outL)
    std::copy_n(mWorkL.data(), n, outputs[0]);
  if (outR)
    std::copy_n(mWorkR.data(), n, outputs[1]);
  for (int ch = 2; ch < nOut; ++ch)
    if (IsChannelConnected(iplug::kOutput, ch))
      std::fill_n(outputs[ch], n, 0.0);

  if (mBrickwallOn)
  {
    const double a = outL ? ApplyBrickwall(outputs[0], n) : 0.0;
    const double b = outR ? ApplyBrickwall(outputs[1], n) : 0.0;
    mLimiterHold = std::max(b, std::max(a, mLimiterHold));
  }
}

void Quorvel::AdvanceLFOs(int n)
{
  // Every LFO moves on by the block, whether or not a stage read it: switching a stage
  // on finds its LFO where it would have been.
  for (LFO* lfo : {&mLFO1, &mLFO2, &mLFO3, &mLFO4})
    lfo->Advance(n);
}

void Quorvel::CountDownToMeterSnapshot(const BlockSources& src, int n)
{
  if (--mMeterCountdown > 0)
    return;
  // The LFO values are halved already; the meters want them in 0..1.
  PublishMeterSnapshot(src.env[n - 1], src.adsr[n - 1], 0.5 + src.lfo1[n - 1], 0.5 + src.lfo2[n - 1]);
  mMeterCountdown = mMeterInterval;
}

// ---------------------------------------------------------------------------------
// Meter snapshot

void Quorvel::PublishMeterSnapshot(double env, double adsr, double lfo1, double lfo2)
{
  const bool filterOn = mFilterOn.load(std::memory_order_relaxed);
  const bool driveOn = mDriveOn.load(std::memory_order_relaxed);
  const bool chorusOn = mChorusOn.load(std::memory_order_relaxed);
  const bool phaserOn = mPhaserOn.load(std::memory_order_relaxed);
  MeterSnapshot& s = mMeterSnapshot;
  const auto led = [=](const ModSrc& mod, bool stageOn) { return ModActivity(mod, stageOn, env, adsr, lfo1, lfo2); };

  s.Store(kMeterFilterOn, filterOn ? 1.0 : 0.0);
  s.Store(kMeterDriveOn, driveOn ? 1.0 : 0.0);
  s.Store(kMeterChorusOn, chorusOn ? 1.0 : 0.0);
  s.Store(kMeterPhaserOn, phaserOn ? 1.0 : 0.0);

  s.Store(kMeterCutoffMod, led(mCutoffMod, filterOn));
  s.Store(kMeterDriveMod, led(mDriveMod, driveOn));
  s.Store(kMeterChorusWetMod, led(mChorusWetMod, chorusOn));
  s.Store(kMeterChorusDelayMod, led(mChorusDelayMod, chorusOn));
  s.Store(kMeterOutputMod, led(mOutputMod, true));
  s.Store(kMeterPhaserWetMod, led(mPhaserWetMod, phaserOn));
  s.Store(kMeterPhaserFreq1Mod, led(mPhaserFreq1Mod, phaserOn));
  s.Store(kMeterPhaserFreq2Mod, led(mPhaserFreq2Mod, phaserOn));
  s.Store(kMeterPhaserFreq3Mod, led(mPhaserFreq3Mod, phaserOn));

  s.Store(kMeterLimiter, std::clamp(mLimiterHold, 0.0, 1.0));

  s.Store(kMeterGateLevel, MeterLevel(mGate.mFollower.mValue));
  s.Store(kMeterFollowerLevel, MeterLevel(mEnvFollower.mValue));
  s.Store(kMeterFloor, MeterLevel(mFloorGain));
  s.Store(kMeterCeiling, MeterLevel(mCeilingGain));
  s.Store(kMeterGateOff, MeterLevel(mGateOffGain));
  s.Store(kMeterGateOn, MeterLevel(mGateOnGain));

  s.Store(kMeterCutoffPos, mCutoffMod.displayPosition);
  s.Store(kMeterDrivePos, mDriveMod.displayPosition);
  s.Store(kMeterChorusWetPos, mChorusWetMod.displayPosition);
  s.Store(kMeterChorusDelayPos, mChorusDelayMod.displayPosition);
  s.Store(kMeterOutputPos, mOutputMod.displayPosition);
  s.Store(kMeterPhaserWetPos, mPhaserWetMod.displayPosition);
  s.Store(kMeterPhaserFreq1Pos, mPhaserFreq1Mod.displayPosition);
  s.Store(kMeterPhaserFreq2Pos, mPhaserFreq2Mod.displayPosition);
  s.Store(kMeterPhaserFreq3Pos, mPhaserFreq3Mod.displayPosition);

  // Holding wins over open: a holding gate is still open, but shows its own light.
  const bool holding = mGate.mHolding;
  const bool open = mGate.mOpen;
  s.Store(kMeterGateClosed, !holding && !open ? 1.0 : 0.0);
  s.Store(kMeterGateHolding, holding ? 1.0 : 0.0);
  s.Store(kMeterGateOpen, open && !holding ? 1.0 : 0.0);
}
