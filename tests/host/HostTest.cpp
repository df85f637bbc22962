// The host record driven as a plug-in drives it: through get_extension and the records
// it hands out.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tools/host/AudioThread.h"
#include "tools/host/Host.h"

namespace quorvel::host
{
namespace
{

// Goes through the record's own get_extension pointer, passing the record back as a plug-in does,
// and casts the untyped answer to the requested type without any check, so each id must be paired
// with its matching record type; a null answer stays null.
template <typename Record>
const Record* Fetch(const Host& host, const char* id)
{
  const clap_host_t* h = host.Record();
  return static_cast<const Record*>(h->get_extension(h, id));
}

// Each test gets a host whose audio thread is the AudioThread's worker and which already counts
// the plug-in's init as started; TearDown detaches the host after every test.
class HostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    host.SetAudioThread(audio.Id());
    // Without this, every extension query would also add a violation, as the first test shows, and
    // the checks on an empty violation list would fail.
    host.NotePluginInitStarted();
  }
  void TearDown() override { host.Detach(); }

  Host host;
  AudioThread audio;
};

TEST(HostRecord, IsAVersion1HostAndFlagsCallsBeforeThePluginsInit)
{
  Host host;
  const clap_host_t* h = host.Record();
  EXPECT_TRUE(clap_version_is_compatible(h->clap_version));
  EXPECT_EQ(h->host_data, &host);
  EXPECT_STRNE(h->name, "");
  EXPECT_STRNE(h->version, "");

  // A query this early still gets its record; it only adds exactly one violation.
  EXPECT_NE(h->get_extension(h, CLAP_EXT_LOG), nullptr);
  ASSERT_EQ(host.Calls().violations.size(), 1u);
  EXPECT_NE(host.Calls().violations[0].find("before the plug-in's init"), std::string::npos);

  host.NotePluginInitStarted();
  // Emptying the record leaves only the next query to be counted, with no violation now that init
  // has started.
  host.ClearCalls();
  h->get_extension(h, CLAP_EXT_LOG);
  EXPECT_TRUE(host.Calls().violations.empty());
  EXPECT_EQ(host.Calls().extensionQueries, std::vector<std::string>{CLAP_EXT_LOG});
}

TEST_F(HostTest, OffersEveryHostExtensionUnderItsIdsUntilRemoved)
{
  for (const char* id : {CLAP_EXT_LOG, CLAP_EXT_THREAD_CHECK, CLAP_EXT_PARAMS, CLAP_EXT_GUI, CLAP_EXT_PRESET_LOAD,
                         CLAP_EXT_PRESET_LOAD_COMPAT, CLAP_EXT_TRACK_INFO, CLAP_EXT_TRACK_INFO_COMPAT, CLAP_EXT_STATE,
                         CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_AUDIO_PORTS, CLAP_EXT_AUDIO_PORTS_CONFIG})
    EXPECT_NE(Fetch<void>(host, id), nullptr) << id;
  // An unknown id and a null id both answer null.
  EXPECT_EQ(Fetch<void>(host, "clap.unknown"), nullptr);
  EXPECT_EQ(Fetch<void>(host, nullptr), nullptr);

  // Removal matches the exact id, so the compat alias of the same extension is still offered.
  host.RemoveExtension(CLAP_EXT_TRACK_INFO);
  EXPECT_EQ(Fetch<void>(host, CLAP_EXT_TRACK_INFO), nullptr);
  EXPECT_NE(Fetch<void>(host, CLAP_EXT_TRACK_INFO_COMPAT), nullptr);
}

TEST_F(HostTest, AnExtensionCanBeMadeIncomplete)
{
  // A function pointer nulled through Extensions() shows as null in the record get_extension then
  // returns, while rescan stays set, so a test can offer a partial extension.
  host.Extensions().params.clear = nullptr;
  const auto* params = Fetch<clap_host_params_t>(host, CLAP_EXT_PARAMS);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->clear, nullptr);
  EXPECT_NE(params->rescan, nullptr);
}

TEST_F(HostTest, RecordsEachCallWithItsThreadAndFlagsTheWrongThread)
{
  const clap_host_t* h = host.Record();
  const auto* params = Fetch<clap_host_params_t>(host, CLAP_EXT_PARAMS);
  const auto* log = Fetch<clap_host_log_t>(host, CLAP_EXT_LOG);

  params->rescan(h, CLAP_PARAM_RESCAN_VALUES);                   // main: allowed
  audio.Run([&] { params->rescan(h, CLAP_PARAM_RESCAN_TEXT); }); // audio: not allowed
  // A plain std::thread counts as kOther: request_flush is accepted there, and the log adds no
  // violation.
  std::thread([&] {
    params->request_flush(h); // any thread but the audio thread
    log->log(h, CLAP_LOG_HOST_MISBEHAVING, "from a timer");
  }).join();
  audio.Run([&] { params->request_flush(h); });

  const HostCalls calls = host.Calls();
  ASSERT_EQ(calls.paramsRescans.size(), 2u);
  EXPECT_EQ(calls.paramsRescans[0].flags, CLAP_PARAM_RESCAN_VALUES);
  EXPECT_EQ(calls.paramsRescans[0].thread, CallThread::kMain);
  EXPECT_EQ(calls.paramsRescans[1].thread, CallThread::kAudio);
  EXPECT_EQ(calls.paramsFlushRequests, (std::vector<CallThread>{CallThread::kOther, CallThread::kAudio}));
  ASSERT_EQ(calls.logs.size(), 1u);
  EXPECT_EQ(calls.logs[0].severity, CLAP_LOG_HOST_MISBEHAVING);
  EXPECT_EQ(calls.logs[0].message, "from a timer");
  EXPECT_EQ(calls.logs[0].thread, CallThread::kOther);
  // Only the two audio-thread calls are flagged; the main-thread rescan and the log from the other
  // thread are not.
  EXPECT_EQ(calls.violations, (std::vector<std::string>{"params rescan called on the audio thread",
                                                        "params request_flush called on the audio thread"}));
  // Two flush requests were made, yet only one take returns true: pending requests collapse into
  // one flag that the take clears.
  EXPECT_TRUE(host.TakeFlushRequest());
  EXPECT_FALSE(host.TakeFlushRequest());
}

TEST_F(HostTest, ThreadCheckNamesTheMainAndTheAudioThread)
{
  const clap_host_t* h = host.Record();
  const auto* check = Fetch<clap_host_thread_check_t>(host, CLAP_EXT_THREAD_CHECK);
  EXPECT_TRUE(check->is_main_thread(h));
  EXPECT_FALSE(check->is_audio_thread(h));
  // Both start at the opposite of the expected answer, so the checks fail if the lambda never ran.
  bool main = true, audioThread = false;
  audio.Run([&] {
    main = check->is_main_thread(h);
    audioThread = check->is_audio_thread(h);
  });
  EXPECT_FALSE(main);
  EXPECT_TRUE(audioThread);
}

TEST_F(HostTest, TrackInfoAnswersFalseUntilATrackIsSet)
{
  const clap_host_t* h = host.Record();
  const auto* track = Fetch<clap_host_track_info_t>(host, CLAP_EXT_TRACK_INFO);
  clap_track_info_t info{};
  // The query answers false before SetTrackInfo and is still counted, which is why two queries are
  // recorded below.
  EXPECT_FALSE(track->get(h, &info));

  clap_track_info_t mono{};
  mono.flags = CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL;
  mono.audio_channel_count = 1;
  mono.audio_port_type = CLAP_PORT_MONO;
  host.SetTrackInfo(mono);
  ASSERT_TRUE(track->get(h, &info));
  EXPECT_EQ(info.audio_channel_count, 1);
  EXPECT_EQ(host.Calls().trackInfoQueries.size(), 2u);
}

TEST_F(HostTest, PresetLoadCallsKeepNullPointersApart)
{
  const clap_host_t* h = host.Record();
  const auto* presets = Fetch<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD);
  // The null location is kept as std::nullopt, not as an empty string, so a null pointer and an
  // empty location stay apart.
  presets->loaded(h, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "3");
  presets->on_error(h, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "99", 0, "Unknown factory preset");
  const HostCalls calls = host.Calls();
  ASSERT_EQ(calls.presetsLoaded.size(), 1u);
  EXPECT_EQ(calls.presetsLoaded[0].location, std::nullopt);
  EXPECT_EQ(calls.presetsLoaded[0].loadKey, "3");
  ASSERT_EQ(calls.presetErrors.size(), 1u);
  EXPECT_EQ(calls.presetErrors[0].osError, 0);
  EXPECT_EQ(calls.presetErrors[0].message, "Unknown factory preset");
}

TEST_F(HostTest, CallbackRequestIsTakenOnceAndResizeAnswerIsConfigurable)
{
  const clap_host_t* h = host.Record();
  // A callback request from the audio thread is recorded with its thread and adds no violation;
  // the take clears it, so a second take returns false.
  audio.Run([&] { h->request_callback(h); });
  EXPECT_TRUE(host.TakeCallbackRequest());
  EXPECT_FALSE(host.TakeCallbackRequest());
  EXPECT_EQ(host.Calls().callbackRequests, std::vector<CallThread>{CallThread::kAudio});

  const auto* gui = Fetch<clap_host_gui_t>(host, CLAP_EXT_GUI);
  // request_resize answers true until SetResizeAnswer changes it, and each request is recorded
  // with its size whatever the answer.
  EXPECT_TRUE(gui->request_resize(h, 790, 350));
  host.SetResizeAnswer(false);
  EXPECT_FALSE(gui->request_resize(h, 1580, 700));
  const HostCalls calls = host.Calls();
  ASSERT_EQ(calls.resizeRequests.size(), 2u);
  EXPECT_EQ(calls.resizeRequests[1].width, 1580u);
  EXPECT_EQ(calls.resizeRequests[1].height, 700u);
  EXPECT_TRUE(calls.violations.empty());
}

} // namespace
} // namespace quorvel::host
