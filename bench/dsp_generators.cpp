// Cost per sample of the modulation generators and the biquads at 48 kHz, for
// small, typical and large host blocks. The "per_sample" counter is the time of
// one sample.

#include "dsp/ADSR.h"
#include "dsp/EnvFollower.h"
#include "dsp/Filters.h"
#include "dsp/Gate.h"
#include "dsp/LFO.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;

void BlockSizes(benchmark::internal::Benchmark* b)
{
  for (int n : {32, 512, 4096})
    b->Arg(n);
}

void CountSamples(benchmark::State& state, int n)
{
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_sample"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A decaying, repeating burst: exercises attack and release paths of the
// followers and both states of the gate.
std::vector<double> Bursts(int n)
{
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = std::sin(0.05 * i) * std::exp(-0.01 * (i % 700));
  return x;
}

void BM_LFOCalc(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  LFO lfo;
  lfo.SetShape(LFO::MakeLFOCache(LFO::kBezier));
  lfo.Reset(kSampleRate);
  lfo.SetFreq(3.0);
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(lfo.Calc());
  CountSamples(state, n);
}
BENCHMARK(BM_LFOCalc)->Apply(BlockSizes);

void BM_LFOCalcBuf(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  LFO lfo;
  lfo.SetShape(LFO::MakeLFOCache(LFO::kSine));
  lfo.Reset(kSampleRate);
  lfo.SetFreq(3.0);
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(lfo.CalcBuf(n));
    lfo.Advance(n);
    benchmark::ClobberMemory();
  }
  CountSamples(state, n);
}
BENCHMARK(BM_LFOCalcBuf)->Apply(BlockSizes);

void BM_ADSRCalc(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  ADSR env;
  env.Reset(kSampleRate);
  env.SetADSR(0.0, 5.0, 10.0, 0.6, 8.0);
  int clock = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < n; ++i, ++clock)
    {
      // Gate on for 1500 samples, off for 1500: every stage runs.
      if (clock % 3000 == 0)
        env.Start(1.0);
      else if (clock % 3000 == 1500)
        env.End();
      benchmark::DoNotOptimize(env.Calc());
    }
  }
  CountSamples(state, n);
}
BENCHMARK(BM_ADSRCalc)->Apply(BlockSizes);

void BM_EnvFollowerProcess(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = Bursts(n);
  EnvFollower follower;
  follower.SetAttackSpeed(20.0);
  follower.SetReleaseSpeed(300.0);
  follower.Reset(kSampleRate);
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(follower.Process(x[i]));
  CountSamples(state, n);
}
BENCHMARK(BM_EnvFollowerProcess)->Apply(BlockSizes);

void BM_GateProcess(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = Bursts(n);
  Gate gate;
  gate.SetAttackSpeed(10.0);
  gate.SetReleaseSpeed(100.0);
  gate.Reset(kSampleRate);
  gate.SetThreshold(0.25, 0.18);
  gate.SetHold(5.0);
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(gate.Process(x[i]));
  CountSamples(state, n);
}
BENCHMARK(BM_GateProcess)->Apply(BlockSizes);

// The always-on high-pass: a fixed frequency.
void BM_HPFProcess(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = Bursts(n);
  HPF filter;
  filter.Reset(kSampleRate);
  filter.SetFreq(80.0);
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(filter.Process(x[i]));
  CountSamples(state, n);
}
BENCHMARK(BM_HPFProcess)->Apply(BlockSizes);

// The band-pass high-pass behind the ladder: retuned every sample by a modulated
// cutoff, so each sample also designs new coefficients.
void BM_HPFModulated(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> x = Bursts(n);
  std::vector<double> freq(n);
  for (int i = 0; i < n; ++i)
    freq[i] = 500.0 + 400.0 * std::sin(0.001 * i);
  HPF filter;
  filter.Reset(kSampleRate);
  filter.SetQ(3.0);
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
    {
      filter.SetFreq(freq[i]);
      benchmark::DoNotOptimize(filter.Process(x[i]));
    }
  CountSamples(state, n);
}
BENCHMARK(BM_HPFModulated)->Apply(BlockSizes);
} // namespace
