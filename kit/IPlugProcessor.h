// The audio side of a plug-in: the channel configurations it accepts, the
// sample rate and block size of the current activation, which channels the
// host connected for the current block, and the host's transport.
#pragma once

#include "Config.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug
{

enum ERoute
{
  kInput = 0,
  kOutput = 1
};

// One channel configuration: the channel count of each bus, main bus first.
struct IOConfig
{
  std::vector<int> mBuses[2];

  int NBuses(ERoute direction) const { return static_cast<int>(mBuses[direction].size()); }
  // 0 for a bus that does not exist.
  int NChansOnBus(ERoute direction, int busIdx) const;
  int GetTotalNChannels(ERoute direction) const;
};

// The host's transport at the start of the current block.
struct ITimeInfo
{
  double mTempo = 120.0;    // beats per minute; 120 when the host gives none
  double mSamplePos = -1.0; // the seconds time line in samples; -1 without one
  double mPPQPos = -1.0;    // the song position in beats; -1 without one
};

class IPlugProcessor
{
public:
  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor() = default;

  // One block of n frames: an array of channel pointers per direction.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  // Activation: the sample rate and block size are set, every parameter
  // has passed through OnParamChange.
  virtual void OnReset() {}

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  bool GetRenderingOffline() const { return mRenderingOffline; }

  // How many samples the plug-in can still sound after its input goes silent;
  // kTailInfinite (or more) while it can sustain itself. Set on the audio thread
  // or at activation, read by the host on its main or audio thread.
  static constexpr uint32_t kTailInfinite = INT32_MAX;
  uint32_t GetTailSize() const { return mTailSize.load(std::memory_order_relaxed); }
  void SetTailSize(uint32_t samples) { mTailSize.store(samples, std::memory_order_relaxed); }

  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  const IOConfig& GetIOConfig(int idx) const { return mIOConfigs[static_cast<size_t>(idx)]; }
  // The most channels any configuration has in this direction.
  int MaxNChannels(ERoute direction) const { return static_cast<int>(mConnected[direction].size()); }

  int NChannelsConnected(ERoute direction) const;
  // A channel beyond the list counts as not connected.
  bool IsChannelConnected(ERoute direction, int chIdx) const;

  const ITimeInfo& GetTimeInfo() const { return mTimeInfo; }
  double GetTempo() const { return mTimeInfo.mTempo; }
  double GetSamplePos() const { return mTimeInfo.mSamplePos; }
  double GetPPQPos() const { return mTimeInfo.mPPQPos; }

  // Reads "1-1 2-1 2.1-2": false (and no configurations) when malformed.
  static bool ParseChannelIOStr(const char* str, std::vector<IOConfig>& configs);

protected:
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  void SetRenderingOffline(bool offline) { mRenderingOffline = offline; }
  void SetChannelConnected(ERoute direction, int chIdx, bool connected);
  void SetTimeInfo(const ITimeInfo& timeInfo) { mTimeInfo = timeInfo; }

private:
  std::vector<IOConfig> mIOConfigs;
  std::vector<bool> mConnected[2];
  double mSampleRate = 44100.0;
  int mBlockSize = 0;
  std::atomic<uint32_t> mTailSize{0};
  bool mRenderingOffline = false;
  ITimeInfo mTimeInfo;
};

} // namespace iplug
