// Cost of the tone and effect blocks, in ns per stereo sample at 48 kHz, for
// block sizes 32, 512 and 4096, on full-scale noise and on silence (silence is
// where denormals would show).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/Chorus.h"
#include "dsp/Filters.h"
#include "dsp/Phaser.h"
#include "dsp/Waveshape.h"

namespace
{
// Sample rate that every processor's Reset receives.
constexpr double kRate = 48000.0;

// Holds the noise or silence of one block per channel and working copies of it. The inputs are
// never written, so benchmarks that hand pointers into workL and workR to the processor call Load
// first in each iteration, while the others read inL and write workL.
struct StereoBlock
{
  StereoBlock(int n, bool silent, double scale = 1.0)
    : inL(n),
      inR(n),
      workL(n),
      workR(n)
  {
    // A fixed seed gives every block, every argument and every run the same noise, so the figures
    // compare like with like.
    uint64_t state = 12345;
    auto noise = [&] {
      // A 64-bit linear congruential step; unsigned overflow wraps modulo 2^64, which is defined
      // behaviour.
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The top 53 bits (state >> 11) span 0 to 2^53 - 1, and scaling by 2^-52 maps them onto [0,
      // 2). Subtracting 1 gives [-1, 1); for example, 2^52 maps to 1.0 and then to 0.0.
      return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
    };
    // std::vector(n) value-initialises its elements, so a silent block stays all zeros.
    if (!silent)
      for (int i = 0; i < n; ++i)
      {
        // Left and right draw alternately from one stream, so the channels differ; a scale of 1.5
        // widens the range to [-1.5, 1.5).
        inL[i] = scale * noise();
        inR[i] = scale * noise();
      }
  }
  // Puts the original input back into the working buffers, so each pass starts from the same
  // samples rather than from the previous pass's output. The copy time falls inside the measured
  // loop.
  void Load()
  {
    std::copy(inL.begin(), inL.end(), workL.begin());
    std::copy(inR.begin(), inR.end(), workR.begin());
  }
  // All four vectors share the length n given to the constructor.
  int Size() const { return static_cast<int>(inL.size()); }

  std::vector<double> inL, inR, workL, workR;
};

// With kIsIterationInvariantRate, the counter is n times the iteration count divided by the
// elapsed time, and kInvert turns that into time per stereo sample. For example, with n = 512 and
// 10 µs per iteration, the rate is 51.2 million per second, which inverts to about 19.5 ns.
void ReportPerStereoSample(benchmark::State& state, int n)
{
  // An inverted rate: seconds per stereo sample, shown with an SI prefix (n = ns).
  state.counters["per_stereo_sample"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: block size, silent input (0/1).
void BlockArgs(benchmark::internal::Benchmark* b)
{
  // Six runs, with arguments ordered {size, silent}: range(0) is the size and range(1) is silence.
  for (int silent : {0, 1})
    for (int n : {32, 512, 4096})
      b->Args({n, silent});
}

// Args: block size, silent input, super stereo (0/1).
void StereoModeArgs(benchmark::internal::Benchmark* b)
{
  // Twelve runs; range(2) carries the super stereo flag for the Phaser and Chorus benchmarks.
  for (int superStereo : {0, 1})
    for (int silent : {0, 1})
      for (int n : {32, 512, 4096})
        b->Args({n, silent, superStereo});
}

// Args: block size, resonance in percent, silent input.
void LadderArgs(benchmark::internal::Benchmark* b)
{
  // Eighteen runs. Here silence moves to range(2), because range(1) holds the resonance.
  for (int resonance : {0, 50, 100})
    for (int silent : {0, 1})
      for (int n : {32, 512, 4096})
        b->Args({n, resonance, silent});
}

// The engine sets the cutoff every sample; a fixed cutoff costs only the compare.
void BM_MoogLadder(benchmark::State& state)
{
  // Silence is the third argument here, following LadderArgs.
  StereoBlock block(static_cast<int>(state.range(0)), state.range(2) != 0);
  MoogLadder left, right;
  for (MoogLadder* ladder : {&left, &right})
  {
    ladder->Reset(kRate);
    // The resonance percentage becomes a fraction: 50 gives 0.5.
    ladder->SetResonance(state.range(1) / 100.0);
  }
  for (auto _ : state)
  {
    for (int i = 0; i < block.Size(); ++i)
    {
      left.SetFreq(2000.0);
      right.SetFreq(2000.0);
      block.workL[i] = left.Process(block.inL[i]);
      block.workR[i] = right.Process(block.inR[i]);
    }
    // Passing the buffers to DoNotOptimize keeps the stores from being dropped as unused results.
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_MoogLadder)->Apply(LadderArgs);

// A cutoff that changes every sample recomputes the coefficients each time.
void BM_MoogLadderSweep(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  MoogLadder left, right;
  for (MoogLadder* ladder : {&left, &right})
  {
    ladder->Reset(kRate);
    ladder->SetResonance(0.5);
  }
  for (auto _ : state)
  {
    for (int i = 0; i < block.Size(); ++i)
    {
      // The cutoff rises 1 Hz per sample and restarts each pass: 500 Hz at i = 0 and 4595 Hz at i
      // = 4095.
      const double hz = 500.0 + i;
      left.SetFreq(hz);
      right.SetFreq(hz);
      block.workL[i] = left.Process(block.inL[i]);
      block.workR[i] = right.Process(block.inR[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_MoogLadderSweep)->Apply(BlockArgs);

void BM_OTAAllPass(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  OTAAllPass left, right;
  for (OTAAllPass* ap : {&left, &right})
  {
    ap->SetFreq(880.0);
    ap->Reset(kRate);
  }
  for (auto _ : state)
  {
    for (int i = 0; i < block.Size(); ++i)
    {
      // Input and output are separate buffers, so no Load is needed.
      block.workL[i] = left.Process(block.inL[i]);
      block.workR[i] = right.Process(block.inR[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_OTAAllPass)->Apply(BlockArgs);

void BM_OTAAllPassScaled(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  OTAAllPass left, right;
  for (OTAAllPass* ap : {&left, &right})
  {
    ap->SetFreq(880.0);
    ap->Reset(kRate);
  }
  for (auto _ : state)
  {
    for (int i = 0; i < block.Size(); ++i)
    {
      // The scale grows by 1e-4 per sample, for example 1.0031 at i = 31 and 1.4095 at i = 4095,
      // so no two samples pass the same scale.
      const double scale = 1.0 + i * 1e-4;
      block.workL[i] = left.ProcessScaled(scale, block.inL[i]);
      block.workR[i] = right.ProcessScaled(scale, block.inR[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_OTAAllPassScaled)->Apply(BlockArgs);

void BM_Driver(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  Driver driver;
  driver.Reset(kRate);
  driver.SetFeedback(true);
  for (auto _ : state)
  {
    // Process receives pointers into workL and workR, so the noise is restored before each pass.
    block.Load();
    for (int i = 0; i < block.Size(); ++i)
    {
      driver.SetDrive(0.7);
      driver.Process(&block.workL[i], &block.workR[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_Driver)->Apply(BlockArgs);

// Noise up to 1.5 in magnitude, so two thirds of the samples go through the knee.
void BM_ApplyBrickwall(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0, 1.5);
  for (auto _ : state)
  {
    block.Load();
    // The return value goes through DoNotOptimize so the calls cannot be removed.
    benchmark::DoNotOptimize(ApplyBrickwall(block.workL.data(), block.Size()));
    benchmark::DoNotOptimize(ApplyBrickwall(block.workR.data(), block.Size()));
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_ApplyBrickwall)->Apply(BlockArgs);
// As the engine drives it: wet level and three sweeps per sample.
void BM_Phaser(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  // The sweep is precomputed outside the timed loop, so its std::sin calls are not measured.
  std::vector<double> sweep(block.Size());
  for (int i = 0; i < block.Size(); ++i)
    sweep[i] = std::sin(i * 0.01);
  Phaser phaser;
  phaser.Reset(kRate);
  phaser.mSuperStereo = state.range(2) != 0;
  phaser.SetFreq1(3400.0);
  phaser.SetFreq2(110.0);
  phaser.SetFreq3(12000.0);
  for (auto _ : state)
  {
    block.Load();
    for (int i = 0; i < block.Size(); ++i)
    {
      phaser.SetPhaserLevel(0.8);
      // All three sweeps come from one curve; at i = 100, sweep is about 0.841, giving 0.841,
      // -0.841 and 0.421.
      phaser.ProcessNoLFO(&block.workL[i], &block.workR[i], sweep[i], -sweep[i], 0.5 * sweep[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_Phaser)->Apply(StereoModeArgs);

// As the engine drives it: depth and a slowly moving base delay per sample.
void BM_Chorus(benchmark::State& state)
{
  StereoBlock block(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> delayMs(block.Size());
  // The delay moves between 7.5 and 17.5 ms; at i = 4095 it is about 12.5 - 4.07 = 8.43 ms.
  for (int i = 0; i < block.Size(); ++i)
    delayMs[i] = 12.5 + 5.0 * std::sin(i * 0.001);
  Chorus chorus;
  chorus.Reset(kRate);
  chorus.mSuperStereo = state.range(2) != 0;
  chorus.SetSpread(1.0);
  for (auto _ : state)
  {
    block.Load();
    for (int i = 0; i < block.Size(); ++i)
    {
      chorus.SetVoiceDepth(0.8);
      chorus.SetBaseDelay(delayMs[i]);
      chorus.Process(&block.workL[i], &block.workR[i]);
    }
    benchmark::DoNotOptimize(block.workL.data());
    benchmark::DoNotOptimize(block.workR.data());
  }
  ReportPerStereoSample(state, block.Size());
}
BENCHMARK(BM_Chorus)->Apply(StereoModeArgs);
} // namespace
