// The layout checks compiled as C++ (a wrong layout fails the build), plus the
// values of the CLAP constants whose layout nothing else would catch.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include <gtest/gtest.h>

#include "clap/clap.h"

// Each RECORD line in layout.inc checks the type's size and alignment, and also that it is
// standard-layout and trivial, so it can be handled as plain data. The C build of the same list
// checks only size and alignment.
#define RECORD(T, size, align)                                                                                         \
  static_assert(sizeof(T) == (size) && alignof(T) == (align), #T " size or alignment");                                \
  static_assert(std::is_standard_layout_v<T> && std::is_trivial_v<T>, #T " is plain data");
// Each FIELD line pins one member's byte offset, so any change to padding or member order in the
// header stops the build.
#define FIELD(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f " offset");
#include "layout.inc"

// Field types whose width alone would not catch a sign or kind slip.
static_assert(std::is_same_v<decltype(clap_event_param_value_t::note_id), int32_t>);
// int16_t and uint16_t have the same width, so only a type check catches a signed field that turns
// unsigned.
static_assert(std::is_same_v<decltype(clap_event_param_value_t::port_index), int16_t>);
static_assert(std::is_same_v<decltype(clap_event_param_value_t::value), double>);
static_assert(std::is_same_v<decltype(clap_process_t::steady_time), int64_t>);
static_assert(std::is_same_v<decltype(clap_track_info_t::flags), uint64_t>);
static_assert(std::is_same_v<decltype(clap_track_info_t::audio_channel_count), int32_t>);
// The width of unsigned long differs between platforms, so the exact type is checked rather than a
// size.
static_assert(std::is_same_v<decltype(clap_window_t::x11), unsigned long>);
// Function pointer types are compared whole: a change to any parameter or to the return type
// fails, which no offset check could show.
static_assert(std::is_same_v<decltype(clap_istream_t::read), int64_t (*)(const clap_istream_t*, void*, uint64_t)>);
static_assert(
    std::is_same_v<decltype(clap_ostream_t::write), int64_t (*)(const clap_ostream_t*, const void*, uint64_t)>);
static_assert(
    std::is_same_v<decltype(clap_plugin_t::activate), bool (*)(const clap_plugin_t*, double, uint32_t, uint32_t)>);
static_assert(std::is_same_v<decltype(clap_host_preset_load_t::on_error),
                             void (*)(const clap_host_t*, uint32_t, const char*, const char*, int32_t, const char*)>);

TEST(ClapAbi, IdentifierStrings)
{
  struct Case
  {
    const char* constant;
    const char* expected;
  };
  // Both the current ids and their _COMPAT spellings are listed, because each is a separate
  // string. CLAP_PORT_STEREO and CLAP_PLUGIN_FEATURE_STEREO both expect "stereo", so the repeated
  // value is expected.
  const Case cases[] = {
      {CLAP_PLUGIN_FACTORY_ID, "clap.plugin-factory"},
      {CLAP_PRESET_DISCOVERY_FACTORY_ID, "clap.preset-discovery-factory/2"},
      {CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT, "clap.preset-discovery-factory/draft-2"},
      {CLAP_EXT_PARAMS, "clap.params"},
      {CLAP_EXT_STATE, "clap.state"},
      {CLAP_EXT_PRESET_LOAD, "clap.preset-load/2"},
      {CLAP_EXT_PRESET_LOAD_COMPAT, "clap.preset-load.draft/2"},
      {CLAP_EXT_RENDER, "clap.render"},
      {CLAP_EXT_LATENCY, "clap.latency"},
      {CLAP_EXT_TAIL, "clap.tail"},
      {CLAP_EXT_AUDIO_PORTS, "clap.audio-ports"},
      {CLAP_EXT_AUDIO_PORTS_CONFIG, "clap.audio-ports-config"},
      {CLAP_EXT_AUDIO_PORTS_CONFIG_INFO, "clap.audio-ports-config-info/1"},
      {CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT, "clap.audio-ports-config-info/draft-0"},
      {CLAP_EXT_GUI, "clap.gui"},
      {CLAP_EXT_LOG, "clap.log"},
      {CLAP_EXT_THREAD_CHECK, "clap.thread-check"},
      {CLAP_EXT_TRACK_INFO, "clap.track-info/1"},
      {CLAP_EXT_TRACK_INFO_COMPAT, "clap.track-info.draft/1"},
      {CLAP_EXT_NOTE_PORTS, "clap.note-ports"},
      {CLAP_EXT_STATE_CONTEXT, "clap.state-context/2"},
      {CLAP_WINDOW_API_X11, "x11"},
      {CLAP_PORT_MONO, "mono"},
      {CLAP_PORT_STEREO, "stereo"},
      {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, "audio-effect"},
      {CLAP_PLUGIN_FEATURE_STEREO, "stereo"},
  };
  // EXPECT_STREQ keeps going after a mismatch, so a single run reports every wrong identifier.
  for (const Case& c : cases)
    EXPECT_STREQ(c.constant, c.expected);
}

// Every check here is a static_assert that runs while compiling; SUCCEED only makes the test show
// as run.
TEST(ClapAbi, VersionAndCompatibility)
{
  static_assert(CLAP_VERSION.major == 1 && CLAP_VERSION.minor == 2 && CLAP_VERSION.revision == 10);
  static_assert(clap_version_is_compatible(CLAP_VERSION));
  // Taken together, these cases show that 1.0.0 and 2.0.0 are accepted while 0.9.9 is refused.
  static_assert(clap_version_is_compatible(clap_version_t{1, 0, 0}));
  static_assert(clap_version_is_compatible(clap_version_t{2, 0, 0}));
  static_assert(!clap_version_is_compatible(clap_version_t{0, 9, 9}));
  SUCCEED();
}

TEST(ClapAbi, ScalarConstants)
{
  // CLAP_INVALID_ID is the all-ones 32-bit value.
  static_assert(CLAP_INVALID_ID == 0xFFFFFFFFu);
  // Beat and second times are fixed-point with 2^31 steps per unit; for example, 1.5 beats is
  // stored as 3221225472.
  static_assert(CLAP_BEATTIME_FACTOR == 2147483648LL && CLAP_SECTIME_FACTOR == 2147483648LL);
  static_assert(CLAP_NAME_SIZE == 256 && CLAP_PATH_SIZE == 1024);
  static_assert(CLAP_CORE_EVENT_SPACE_ID == 0);
  static_assert(CLAP_EVENT_PARAM_VALUE == 5 && CLAP_EVENT_TRANSPORT == 9 && CLAP_EVENT_MIDI2 == 12);
  static_assert(CLAP_PROCESS_CONTINUE_IF_NOT_QUIET == 2 && CLAP_PROCESS_TAIL == 3);
  // Flag bits are checked as exact numbers, because host and plug-in exchange them as numbers, not
  // by name.
  static_assert(CLAP_PARAM_IS_ENUM == 0x10000 && CLAP_PARAM_REQUIRES_PROCESS == 0x8000);
  static_assert(CLAP_PARAM_IS_AUTOMATABLE == 0x20 && CLAP_PARAM_IS_MODULATABLE_PER_PORT == 0x4000);
  static_assert(CLAP_PARAM_RESCAN_ALL == 8 && CLAP_PARAM_CLEAR_MODULATIONS == 4);
  static_assert(CLAP_AUDIO_PORTS_RESCAN_LIST == 32 && CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE == 8);
  static_assert(CLAP_LOG_HOST_MISBEHAVING == 5 && CLAP_LOG_PLUGIN_MISBEHAVING == 6);
  static_assert(CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL == 4 && CLAP_TRACK_INFO_IS_FOR_MASTER == 32);
  static_assert(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN == 1 && CLAP_PRESET_DISCOVERY_IS_FAVORITE == 8);
  static_assert(CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL == 0x80 && CLAP_RENDER_OFFLINE == 1);
  static_assert(CLAP_NOTE_EXPRESSION_PRESSURE == 6);
  SUCCEED();
}
