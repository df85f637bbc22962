// What the plug-in asks of the host, and how it copes with a host whose
// extensions are missing or incomplete.
#include "HostLogLines.h"
#include "HostedQuorvel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorvel::host::CallThread;
using quorvel::host::SampleFormat;

namespace
{

class HostServices : public HostedQuorvel
{
protected:
  // The host's log calls as message strings, in order.
  std::vector<std::string> Logs() { return HostLogLines(host()); }

  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. Activates at 48
  // kHz with at most 32 frames and processes one 32-frame float block.
  clap_process_status ProcessOneBlock()
  {
    EXPECT_TRUE(instance().ActivateAndStart(48000, 32));
    auto buffers = instance().MakeBuffers(SampleFormat::kFloat32);
    return instance().Process(*buffers, 32);
  }
};

// A zeroed track info with only the given flags and channel count set.
clap_track_info_t TrackInfo(uint64_t flags, int32_t channels)
{
  clap_track_info_t info{};
  info.flags = flags;
  info.audio_channel_count = channels;
  return info;
}

} // namespace

TEST_F(HostServices, TheTracksChannelCountChoosesTheDefaultPorts)
{
  struct Case
  {
    const char* name;
    std::optional<clap_track_info_t> info;
    uint32_t expectedChannels;
  };
  // Only 1 or 2 channels are taken from a track flagged as having audio channels. Six channels, a
  // count without its flag, and get answering false all fall back to 2.
  const Case cases[] = {
      {"a mono track", TrackInfo(CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL, 1), 1},
      {"a stereo track", TrackInfo(CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL, 2), 2},
      {"a 6-channel track", TrackInfo(CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL, 6), 2},
      {"a count without its flag", TrackInfo(CLAP_TRACK_INFO_HAS_TRACK_NAME, 1), 2},
      {"get answering false", std::nullopt, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh plug-in per case: the track info must be set before Create, which is when it is
    // asked for.
    ThreadCheckedPlugin hosted;
    ASSERT_TRUE(hosted.Load(QUORVEL_MODULE_PATH));
    hosted.GetHost().SetTrackInfo(c.info);
    ASSERT_TRUE(hosted.Create());
    const auto ports = hosted->CurrentPortChannels();
    EXPECT_EQ(ports.inputs, std::vector<uint32_t>{c.expectedChannels});
    EXPECT_EQ(ports.outputs, std::vector<uint32_t>{c.expectedChannels});
    const auto calls = hosted.GetHost().Calls();
    // Track info is asked for exactly once, on the main thread.
    ASSERT_EQ(calls.trackInfoQueries.size(), 1u);
    EXPECT_EQ(calls.trackInfoQueries[0], CallThread::kMain);
    EXPECT_TRUE(calls.violations.empty());
  }
}

TEST_F(HostServices, IncompleteTrackInfoIsLoggedAndNotCalled)
{
  Load();
  host().SetTrackInfo(TrackInfo(CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL, 1));
  // With get null, the mono track info is never read and the ports stay at the default 2.
  host().Extensions().trackInfo.get = nullptr;
  Create();
  EXPECT_EQ(Logs(), std::vector<std::string>{"clap_host_track_info is partially implemented"});
  EXPECT_EQ(instance().CurrentPortChannels().inputs, std::vector<uint32_t>{2});
}

TEST_F(HostServices, IncompleteParamsIsLoggedInPlaceOfTheRescan)
{
  Load();
  // Without clear, loading a state makes no rescan and logs this line instead.
  host().Extensions().params.clear = nullptr;
  Create();
  const auto state = instance().SaveState();
  ASSERT_TRUE(state);
  ASSERT_TRUE(instance().LoadState(*state));
  EXPECT_TRUE(host().Calls().paramsRescans.empty());
  EXPECT_EQ(Logs(), std::vector<std::string>{"clap_host_params is partially implemented"});
}

TEST_F(HostServices, WithoutParamsNothingIsAskedOrLogged)
{
  Load();
  // With no params extension at all nothing is logged; only an incomplete one is.
  host().RemoveExtension(CLAP_EXT_PARAMS);
  Create();
  const auto state = instance().SaveState();
  ASSERT_TRUE(state);
  EXPECT_TRUE(instance().LoadState(*state));
  EXPECT_TRUE(Logs().empty());
}

TEST_F(HostServices, WithoutALogTheLineGoesToStandardError)
{
  Load();
  host().RemoveExtension(CLAP_EXT_LOG);
  // With no log extension the line goes to standard error, with a newline. Capture starts after
  // Create and SaveState, so the line is written during LoadState.
  host().Extensions().params.request_flush = nullptr;
  Create();
  const auto state = instance().SaveState();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(instance().LoadState(*state));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "clap_host_params is partially implemented\n");
}

TEST_F(HostServices, ProcessAnswersTheTailStatusOnlyToACompleteTail)
{
  {
    SCOPED_TRACE("complete tail");
    Open();
    EXPECT_EQ(ProcessOneBlock(), CLAP_PROCESS_TAIL);
    // With the tail extension complete, the status is TAIL because the default settings leave a
    // tail greater than 0.
    EXPECT_GT(instance().Tail(), 0u); // the defaults ring (TailTest.cpp)
    EXPECT_EQ(instance().Latency(), 0u);
    EXPECT_TRUE(Logs().empty());
  }
  {
    SCOPED_TRACE("no tail");
    ThreadCheckedPlugin hosted;
    ASSERT_TRUE(hosted.Load(QUORVEL_MODULE_PATH));
    hosted.GetHost().RemoveExtension(CLAP_EXT_TAIL);
    ASSERT_TRUE(hosted.Create());
    ASSERT_TRUE(hosted->ActivateAndStart(48000, 32));
    // 64-bit buffers here, against the 32-bit ones of ProcessOneBlock.
    auto buffers = hosted->MakeBuffers(SampleFormat::kFloat64);
    EXPECT_EQ(hosted->Process(*buffers, 32), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_TRUE(hosted.GetHost().Calls().logs.empty());
  }
  {
    SCOPED_TRACE("incomplete tail");
    ThreadCheckedPlugin hosted;
    ASSERT_TRUE(hosted.Load(QUORVEL_MODULE_PATH));
    hosted.GetHost().Extensions().tail.changed = nullptr;
    ASSERT_TRUE(hosted.Create());
    ASSERT_TRUE(hosted->ActivateAndStart(48000, 32));
    auto buffers = hosted->MakeBuffers(SampleFormat::kFloat64);
    EXPECT_EQ(hosted->Process(*buffers, 32), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_EQ(hosted->Process(*buffers, 32), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    const auto logs = hosted.GetHost().Calls().logs;
    // Two process calls add nothing: the only line was logged on the main thread at init.
    ASSERT_EQ(logs.size(), 1u); // once, at init: never from the audio thread
    EXPECT_EQ(logs[0].message, "clap_host_tail is partially implemented");
    EXPECT_EQ(logs[0].thread, CallThread::kMain);
  }
}

TEST_F(HostServices, RenderModes)
{
  Open();
  EXPECT_TRUE(instance().SetRenderMode(CLAP_RENDER_OFFLINE));
  EXPECT_TRUE(instance().SetRenderMode(CLAP_RENDER_REALTIME));
  // CLAP defines realtime as 0 and offline as 1, so 7 is no render mode.
  EXPECT_FALSE(instance().SetRenderMode(7));
}

// A whole session: every call the plug-in makes to the host comes on the
// thread CLAP names for it (the fixture checks the record at the end), and
// the host's state and latency extensions are never called.
TEST_F(HostServices, AWholeSessionCallsTheHostOnlyWhereAllowed)
{
  Open();
  const auto state = instance().SaveState();
  ASSERT_TRUE(state);
  ASSERT_TRUE(instance().LoadState(*state));
  quorvel::host::InputEventList events;
  // Parameter 22 at normalised 0.5, at sample time 0.
  events.AddParamValue(0, 22, 0.5);
  quorvel::host::OutputEventList out;
  ASSERT_TRUE(instance().Flush(events, out));
  EXPECT_NE(ProcessOneBlock(), CLAP_PROCESS_ERROR);
  instance().Reset();
  instance().StopProcessing();
  // Flushed again after processing stops, while still active.
  ASSERT_TRUE(instance().Flush(events, out)); // active, not processing: on the audio thread
  instance().Deactivate();
  const auto calls = host().Calls();
  // The host's record must show none of these calls over the whole session.
  EXPECT_TRUE(calls.stateMarkedDirty.empty());
  EXPECT_TRUE(calls.latencyChanges.empty());
  EXPECT_TRUE(calls.tailChanges.empty());
  EXPECT_TRUE(calls.restartRequests.empty());
  EXPECT_TRUE(calls.logs.empty());
}
