// The preset-load extension's from_location with any location kind, location and load
// key. Only the plug-in's own location (kind "plugin", no location) with the decimal
// index of a filled preset slot, written as preset discovery writes it, may load: the
// parameters then hold that preset, the host is asked one rescan and told which preset
// was loaded. Anything else leaves every value as it was and reaches the host's error
// callback once with "Unknown factory preset".
//
// Input: byte 0 chooses the location kind (0 file, 1 plugin, else the byte itself) and
// whether location and key are null; then the location up to a zero byte, then the key.

#include "tests/fuzz/FuzzQuorvel.h"

#include <cstring>
#include <optional>
#include <string>

namespace
{

using quorvel::fuzz::Expect;
using quorvel::fuzz::FuzzQuorvel;

// The empty preset and the 26 factory presets.
constexpr int kFilledSlots = 27;

// Each preset's state, read by loading it by key through the module; every other slot of
// the kit's 32 must be refused.
std::vector<std::vector<uint8_t>> LoadEveryPreset(FuzzQuorvel& q)
{
  const std::vector<uint8_t> original = q.Save();
  std::vector<std::vector<uint8_t>> presets;
  for (int slot = 0; slot < 32; ++slot)
  {
    const std::string key = std::to_string(slot);
    const bool loaded =
        q.PresetLoad().from_location(q.Plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
    Expect(loaded == (slot < kFilledSlots), "exactly the filled preset slots load by key");
    if (loaded)
      presets.push_back(q.Save());
  }
  Expect(q.Load(original), "the original state loads again");
  return presets;
}

std::optional<std::string> TakeText(const uint8_t*& data, const uint8_t* end, bool present)
{
  const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(data, 0, static_cast<size_t>(end - data)));
  std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>((stop ? stop : end) - data));
  data = stop ? stop + 1 : end;
  return present ? std::optional<std::string>(text) : std::nullopt;
}

// The slot a key names when it is written as discovery writes keys, or -1.
int SlotOfKey(const std::string& key)
{
  for (int slot = 0; slot < kFilledSlots; ++slot)
    if (key == std::to_string(slot))
      return slot;
  return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  FuzzQuorvel& q = FuzzQuorvel::Get();
  static const std::vector<std::vector<uint8_t>> presets = LoadEveryPreset(q);

  const uint8_t choice = data[0];
  const uint32_t kind = (choice & 0x3f) < 2 ? (choice & 0x3f) : choice;
  const uint8_t* cursor = data + 1;
  const uint8_t* end = data + size;
  const std::optional<std::string> location = TakeText(cursor, end, choice & 0x40);
  const std::optional<std::string> key = TakeText(cursor, end, (choice & 0x80) == 0);

  q.Host().ClearCalls();
  const std::vector<uint8_t> before = q.Save();
  const bool loaded = q.PresetLoad().from_location(q.Plugin(), kind, location ? location->c_str() : nullptr,
                                                   key ? key->c_str() : nullptr);
  const std::vector<uint8_t> after = q.Save();
  const quorvel::host::HostCalls calls = q.Host().Calls();
  Expect(calls.violations.empty(), "every host call on its own thread");

  const int slot = kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && !location && key ? SlotOfKey(*key) : -1;
  Expect(loaded == (slot >= 0), "only a filled slot's key in the plug-in's own location loads");
  if (!loaded)
  {
    Expect(after == before, "a refused preset leaves every value as it was");
    Expect(calls.paramsRescans.empty() && calls.presetsLoaded.empty(), "a refused preset is not announced");
    Expect(calls.presetErrors.size() == 1 && calls.presetErrors[0].message == "Unknown factory preset",
           "a refused preset reaches the error callback once");
    return 0;
  }

  Expect(after == presets[static_cast<size_t>(slot)], "a loaded preset sets its values");
  Expect(calls.paramsRescans.size() == 1 && calls.presetErrors.empty(), "a loaded preset asks one rescan");
  Expect(calls.presetsLoaded.size() == 1 && calls.presetsLoaded[0].loadKey == key,
         "the host is told which preset was loaded");
  return 0;
}
