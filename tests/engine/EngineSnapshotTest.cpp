// The meter snapshot and the tempo lock, seen from an instance made in-process through
// the plug-in's own clap_entry and driven by CLAP process calls, so that the snapshot the
// editor reads can be read here too.

#include "plugin/quorvel.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/AudioThread.h"
#include "tools/host/Host.h"
#include "tools/host/InputEventList.h"
#include "tools/host/OutputEventList.h"

#include "ThreadCheckedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// The plug-in's own CLAP entry point, linked into the test binary, so the instance lives in this
// process and its C++ object can be reached behind the CLAP handle (see Slot).
extern "C" const clap_plugin_entry_t clap_entry;

namespace
{

using quorvel::host::AudioBuffers;
using quorvel::host::SampleFormat;

// Builds a stereo instance and makes it activated and processing in the constructor, then stops,
// deactivates and destroys it in the destructor; parameter changes queued by Set go out with the
// next Process call.
class InProcessQuorvel
{
public:
  InProcessQuorvel(double sampleRate, uint32_t blockSize, const std::vector<std::pair<int, double>>& params)
    : mBlockSize(blockSize)
  {
    EXPECT_TRUE(clap_entry.init("/in-process/Quorvel.clap"));
    const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    // Processing runs on a thread of its own, which the host knows as its audio thread.
    mHost.SetAudioThread(mAudio.Id());
    mPlugin = factory->create_plugin(factory, mHost.Record(), kPluginId);
    mHost.NotePluginInitStarted();
    EXPECT_TRUE(mPlugin->init(mPlugin));
    mParams = static_cast<const clap_plugin_params_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
    // Settings given here are flushed before activation, so they are in force from the first
    // block; the flush's output events are thrown away, and the queue is cleared so that Process
    // does not send them a second time.
    for (const auto& [param, value] : params)
      Set(param, value);
    quorvel::host::OutputEventList unused;
    mParams->flush(mPlugin, mEvents.Events(), unused.Events());
    mEvents.Clear();
    EXPECT_TRUE(mPlugin->activate(mPlugin, sampleRate, 1, blockSize));
    // start_processing, process and stop_processing all run on mAudio, the thread the host knows
    // as its audio thread, so the host's thread checks see each call where CLAP requires it.
    mAudio.Run([this] { EXPECT_TRUE(mPlugin->start_processing(mPlugin)); });
    // One stereo input port and one stereo output port of doubles, blockSize frames each, zeroed
    // so the first Process hears silence until SetInput.
    mBuffers = std::make_unique<AudioBuffers>(SampleFormat::kFloat64, quorvel::host::PortChannels{{2}, {2}}, blockSize);
    mBuffers->Clear();
  }

  ~InProcessQuorvel()
  {
    mAudio.Run([this] { mPlugin->stop_processing(mPlugin); });
    mPlugin->deactivate(mPlugin);
    mPlugin->destroy(mPlugin);
    clap_entry.deinit();
    // Checked after deinit, so every callback recorded over the instance's whole life is covered.
    ExpectNoThreadViolations(mHost);
  }

  void Set(int param, double value)
  {
    char text[40];
    // %.17g gives enough digits for any double to read back exactly; the value is passed as
    // display text, so the plug-in converts plain units (Hz, dB, a source index) into its host
    // value.
    std::snprintf(text, sizeof text, "%.17g", value);
    double hostValue = 0.0;
    ASSERT_TRUE(mParams->text_to_value(mPlugin, static_cast<clap_id>(param), text, &hostValue));
    // Queued at frame 0 of the next Process call, or flushed in the constructor.
    mEvents.AddParamValue(0, static_cast<clap_id>(param), hostValue);
  }

  // Every input sample at this value.
  void SetInput(double value)
  {
    for (uint32_t c = 0; c < 2; ++c)
      std::fill_n(mBuffers->Input64(0, c), mBlockSize, value);
  }

  void Process(const clap_event_transport_t* transport = nullptr)
  {
    quorvel::host::OutputEventList out;
    clap_process_t process{};
    // steady_time counts frames since construction and grows by one block per call.
    process.steady_time = mSteadyTime;
    process.frames_count = mBlockSize;
    process.transport = transport;
    process.audio_inputs = mBuffers->InputRecords();
    process.audio_outputs = mBuffers->OutputRecords();
    process.audio_inputs_count = mBuffers->InputCount();
    process.audio_outputs_count = mBuffers->OutputCount();
    process.in_events = mEvents.Events();
    process.out_events = out.Events();
    // Any status but an error passes.
    mAudio.Run([&] { EXPECT_NE(mPlugin->process(mPlugin, &process), CLAP_PROCESS_ERROR); });
    mEvents.Clear();
    mSteadyTime += mBlockSize;
  }

  double Slot(EMeterSlot slot) const
  {
    // plugin_data holds the clap::helpers::Plugin object, cast down to Quorvel to read the same
    // meter snapshot the editor reads.
    const auto& plugin = *static_cast<clap::helpers::Plugin*>(mPlugin->plugin_data);
    return static_cast<const Quorvel&>(plugin).GetMeterSnapshot().Load(slot);
  }

private:
  quorvel::host::Host mHost;
  quorvel::host::AudioThread mAudio;
  const clap_plugin_t* mPlugin = nullptr;
  const clap_plugin_params_t* mParams = nullptr;
  std::unique_ptr<AudioBuffers> mBuffers;
  quorvel::host::InputEventList mEvents;
  uint32_t mBlockSize;
  int64_t mSteadyTime = 0;
};

// Needle scale: 10^(-24/20) at 0, 1.0 at 1.
double Meter(double gain)
{
  // 10^-1.2 = 10^(-24/20) ≈ 0.0631. For -18 dB, gain 0.1259 maps to (0.1259 - 0.0631) / 0.9369 ≈
  // 0.0670, the value checked for the floor slot below.
  const double floor = std::pow(10.0, -1.2);
  return std::clamp((gain - floor) / (1.0 - floor), 0.0, 1.0);
}
// Turns decibels into gain: Db(-12) ≈ 0.2512.
double Db(double db)
{
  return std::pow(10.0, db / 20.0);
}

// The output position moves with a free LFO, so every publication changes it.
const std::vector<std::pair<int, double>> kMovingOutput = {{kOutputModulationSource, kSrcLFO1},
                                                           {kOutputModulationStrength, 1.0}};

TEST(MeterSnapshot, PublishedOnTheFirstBlockThenEveryIntervalBlocks)
{
  const struct
  {
    double rate;
    uint32_t block;
    int interval;
  } cases[] = {{48000.0, 512, 5}, {48000.0, 4096, 1}, {44100.0, 128, 19}, {96000.0, 64, 83}};
  for (const auto& c : cases)
  {
    InProcessQuorvel q(c.rate, c.block, kMovingOutput);
    q.SetInput(0.1);
    double last = q.Slot(kMeterOutputPos);
    for (int block = 0; block < 3 * c.interval + 2; ++block)
    {
      q.Process();
      const double now = q.Slot(kMeterOutputPos);
      // The position must change exactly on block 0 and every interval-th block after it, and hold
      // between them; with interval 5 the loop runs 17 blocks and expects changes at 0, 5, 10 and
      // 15.
      EXPECT_EQ(now != last, block % c.interval == 0) << c.rate << " Hz, " << c.block << " frames, block " << block;
      last = now;
    }
  }
}

TEST(MeterSnapshot, ActivationPublishesTheStateAfterTheResetWithZeroSources)
{
  // No block is processed: activation alone has published these values.
  InProcessQuorvel q(48000.0, 512, {});
  // Defaults: phaser and chorus on, cutoff filter and drive off; the phaser
  // frequencies follow LFO 2, everything else has no modulation.
  const struct
  {
    EMeterSlot slot;
    double value;
  } expected[] = {
      {kMeterLimiter, 0.0},           {kMeterCutoffMod, 0.0},
      {kMeterDriveMod, 0.0},          {kMeterChorusWetMod, 1.0},
      {kMeterChorusDelayMod, 1.0},    {kMeterOutputMod, 1.0},
      {kMeterPhaserWetMod, 1.0},      {kMeterPhaserFreq1Mod, 0.0},
      {kMeterPhaserFreq2Mod, 0.0},    {kMeterPhaserFreq3Mod, 0.0},
      {kMeterGateClosed, 1.0},        {kMeterGateHolding, 0.0},
      {kMeterGateOpen, 0.0},          {kMeterFilterOn, 0.0},
      {kMeterDriveOn, 0.0},           {kMeterChorusOn, 1.0},
      {kMeterPhaserOn, 1.0},          {kMeterGateLevel, 0.0},
      {kMeterFollowerLevel, 0.0},     {kMeterFloor, Meter(Db(-18))},
      {kMeterCeiling, Meter(Db(-3))}, {kMeterGateOff, Meter(Db(-15))},
      {kMeterGateOn, Meter(Db(-12))},
  };
  for (const auto& e : expected)
    EXPECT_NEAR(q.Slot(e.slot), e.value, 1e-12) << "slot " << e.slot;
  EXPECT_NEAR(q.Slot(kMeterFloor), 0.067, 1e-3);
  // Walks the position slots from the cutoff's to the third phaser frequency's by enum value; they
  // stay zero until a block computes a curve.
  for (int slot = kMeterCutoffPos; slot <= kMeterPhaserFreq3Pos; ++slot)
    EXPECT_EQ(q.Slot(static_cast<EMeterSlot>(slot)), 0.0) << "no curve computed yet, slot " << slot;
}

TEST(MeterSnapshot, LEDsShowTheSourceScaledByTheRootOfTheStrength)
{
  // A held ADSR at 0.8 on the drive at strength -0.25: sqrt(0.25) x 0.8.
  InProcessQuorvel q(48000.0, 4096,
                     {{kDriveEnable, 1},
                      {kDriveModulationSource, kSrcADSR},
                      {kDriveModulationStrength, -0.25},
                      {kADSRAttack, 0},
                      {kADSRDecay, 0},
                      {kADSRSustain, 0.8},
                      {kADSRRelease, 0},
                      {kADSRGateOnThreshold, -24}});
  // Input at 0.9 lies far above the -24 dB (≈ 0.063) gate-on threshold, and with zero attack and
  // decay three blocks of 4096 reach sustain.
  q.SetInput(0.9);
  for (int block = 0; block < 3; ++block)
    q.Process();
  // Strength -0.25 gives a root of 0.5 on its magnitude, times the 0.8 sustain: 0.4, with the sign
  // dropped.
  EXPECT_NEAR(q.Slot(kMeterDriveMod), 0.4, 1e-12);
  EXPECT_EQ(q.Slot(kMeterDriveOn), 1.0);
  EXPECT_EQ(q.Slot(kMeterOutputMod), 1.0) << "no modulation, and the output has no stage switch";
  EXPECT_EQ(q.Slot(kMeterGateOpen), 1.0);
  EXPECT_EQ(q.Slot(kMeterGateClosed) + q.Slot(kMeterGateHolding), 0.0);
  EXPECT_GT(q.Slot(kMeterGateLevel), 0.99);
  EXPECT_GT(q.Slot(kMeterFollowerLevel), 0.99);

  // Silence: the gate lets go after its follower falls below the off threshold.
  q.SetInput(0.0);
  // Eight blocks of 4096 frames, about 0.68 s of silence at 48000 Hz.
  for (int block = 0; block < 8; ++block)
    q.Process();
  EXPECT_EQ(q.Slot(kMeterGateClosed), 1.0);
  EXPECT_EQ(q.Slot(kMeterDriveMod), 0.0) << "the ADSR has released";
}

TEST(MeterSnapshot, StageSwitchedOffShowsNoActivityAndKeepsItsLastPosition)
{
  InProcessQuorvel q(48000.0, 4096,
                     {{kCutoffFilterEnable, 1},
                      {kCutoffFilterModulationSource, kSrcLFO1},
                      {kCutoffFilterModulationStrength, 1.0},
                      {kCutoffFilterFrequency, 1000}});
  q.SetInput(0.1);
  q.Process();
  // The position after one block, which must stay frozen once the stage is switched off.
  const double moving = q.Slot(kMeterCutoffPos);
  EXPECT_GT(q.Slot(kMeterCutoffMod), 0.0);
  EXPECT_EQ(q.Slot(kMeterFilterOn), 1.0);

  // Queued, so the filter turns off at frame 0 of the next block.
  q.Set(kCutoffFilterEnable, 0);
  for (int block = 0; block < 3; ++block)
    q.Process();
  EXPECT_EQ(q.Slot(kMeterCutoffMod), 0.0);
  EXPECT_EQ(q.Slot(kMeterFilterOn), 0.0);
  EXPECT_EQ(q.Slot(kMeterCutoffPos), moving);
}

TEST(TempoSync, LFOLocksToTheTransportEvenHoursIn)
{
  // LFO 1 at 120 BPM, division 2: one cycle every 48000 samples, on the output gain.
  const std::vector<std::pair<int, double>> synced = {
      {kLFO1TempoSync, 1}, {kLFO1Rate, 0.1}, {kOutputModulationSource, kSrcLFO1}, {kOutputModulationStrength, 1.0}};
  constexpr uint32_t kBlock = 4096;
  // Two instances with the same settings; only their histories and transport positions differ.
  InProcessQuorvel far(48000.0, kBlock, synced), near(48000.0, kBlock, synced);
  far.SetInput(0.1);
  near.SetInput(0.1);
  // The near one starts off the beat: free running for a while, without a transport.
  for (int block = 0; block < 3; ++block)
    near.Process();

  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 120.0;
  // 30 hours in (past 2^32 samples), and the same place in the bar 10 s in.
  const int64_t farStart = int64_t{30} * 3600 * 48000 + 1234;
  const int64_t nearStart = 10 * 48000 + 1234;
  for (int block = 0; block < 24; ++block)
  {
    // One transport struct serves both instances; its song position is rewritten before each call.
    for (auto [q, start] : {std::pair{&far, farStart}, std::pair{&near, nearStart}})
    {
      const double seconds = static_cast<double>(start + int64_t{block} * kBlock) / 48000.0;
      // song_pos_seconds is fixed point in units of 1/CLAP_SECTIME_FACTOR seconds, rounded to the
      // nearest unit.
      transport.song_pos_seconds = std::llround(seconds * static_cast<double>(CLAP_SECTIME_FACTOR));
      q->Process(&transport);
    }
    // Both have restarted on the same beat within one cycle (12 blocks).
    if (block >= 13)
    {
      // From block 13 on, more than one 48000-frame cycle (12 blocks of 4096 = 49,152 frames) has
      // passed under the transport, so both positions must match exactly.
      EXPECT_DOUBLE_EQ(far.Slot(kMeterOutputPos), near.Slot(kMeterOutputPos)) << "block " << block;
    }
  }
}

} // namespace
