// quorvel-art: draws the panel's 22 image strips at 1x, 2x and 3x into a resources folder,
// or, with --check, proves that the layout leaves every control and legend its own room.
//
//   quorvel-art <output folder> <Roboto folder>
//   quorvel-art --check <Roboto folder>

#include "ArtCanvas.h"
#include "KnobArt.h"
#include "MeterArt.h"
#include "PanelArt.h"
#include "PanelBackground.h"
#include "SwitchArt.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace quorvel::art;

namespace
{

// main fetches every strip's drawer with at(), which throws std::out_of_range for a name missing
// from this map.
std::map<std::string_view, FrameDrawer> Drawers()
{
  // Switches drawn at several sizes take theirs from the strip table.
  auto sized = [](void (*draw)(cairo_t*, int, double, double), std::string_view name) {
    // Reads the width and height from the strip table once, and the returned lambda keeps copies
    // of them.
    const double w = Strip(name).width, h = Strip(name).height;
    return [=](cairo_t* cr, int frame) { draw(cr, frame, w, h); };
  };
  auto counted = [](void (*draw)(cairo_t*, int, int), std::string_view name) {
    // Passes the strip's frame count so the drawer can turn a frame index into a 0..1 value.
    const int frames = Strip(name).frames;
    return [=](cairo_t* cr, int frame) { draw(cr, frame, frames); };
  };
  // Glow strips ignore the frame index, so every frame of one looks the same.
  auto glow = [](Rgb c) { return [=](cairo_t* cr, int) { DrawGlow(cr, c); }; };
  return {
      {"bg.png", [](cairo_t* cr, int) { DrawBackground(cr); }},
      {"glow_r.png", glow(kGlowRed)},
      {"glow_y.png", glow(kGlowYellow)},
      {"glow_g.png", glow(kGlowGreen)},
      {"knob-cap-stack.png", counted(DrawCapKnob, "knob-cap-stack.png")},
      {"tiny-knob-stack.png", counted(DrawTinyKnob, "tiny-knob-stack.png")},
      {"big-knob-stack.png", counted(DrawBigKnob, "big-knob-stack.png")},
      {"env-slider.png", counted(DrawEnvSlider, "env-slider.png")},
      {"mod-switch-L.png", sized(DrawModSwitch, "mod-switch-L.png")},
      {"mod-switch-R.png", sized(DrawModSwitch, "mod-switch-R.png")},
      {"filter-shape-sw.png", counted(DrawFilterShapeSwitch, "filter-shape-sw.png")},
      {"phaser-stereo-sw.png", sized(DrawSlideSwitch, "phaser-stereo-sw.png")},
      {"chorus-stereo-sw.png", sized(DrawSlideSwitch, "chorus-stereo-sw.png")},
      {"VU-stack-outer.png", counted(DrawOuterNeedle, "VU-stack-outer.png")},
      {"VU-stack-inner.png", counted(DrawInnerNeedle, "VU-stack-inner.png")},
      {"toggle-v.png", counted(DrawToggleV, "toggle-v.png")},
      {"toggle-h.png", counted(DrawToggleH, "toggle-h.png")},
      {"trim-stack.png", counted(DrawTrimKnob, "trim-stack.png")},
      {"lfo-stack.png", counted(DrawLfoKnob, "lfo-stack.png")},
      {"motor-button-stack.png", counted(DrawMotorButton, "motor-button-stack.png")},
      {"sidechain-toggle.png", sized(DrawSlideSwitch, "sidechain-toggle.png")},
      {"sync-toggle.png", sized(DrawSlideSwitch, "sync-toggle.png")},
  };
}

std::string ScaledName(std::string_view name, int scale)
{
  if (scale == 1)
    return std::string(name);
  const size_t dot = name.rfind('.');
  return std::string(name.substr(0, dot)) + "@" + std::to_string(scale) + "x" + std::string(name.substr(dot));
}

int Check()
{
  const auto faults = CheckLayout();
  for (const std::string& f : faults)
    std::fprintf(stderr, "layout: %s\n", f.c_str());
  // Exits 1 when any layout fault was printed, else 0.
  return faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s <output folder> <Roboto folder> | --check <Roboto folder>\n", argv[0]);
    return 2;
  }
  // A missing font is only a warning, and both modes carry on with the fallback.
  if (!LoadFonts(argv[2]))
    std::fprintf(stderr, "quorvel-art: Roboto not found in %s; legends fall back to a system font\n", argv[2]);
  int status = 0;
  if (std::string_view(argv[1]) == "--check")
    status = Check();
  else
  {
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // The error_code overload does not throw; if the folder could not be made, WriteStrip fails to
    // open its files and each failure is reported.
    std::filesystem::create_directories(out, ec);
    // Mostly PNG compression: spread the 66 images over a few threads.
    const auto drawers = Drawers();
    struct Job
    {
      const StripArt* strip;
      int scale;
    };
    std::vector<Job> jobs;
    for (const StripArt& s : kStrips)
      for (int scale : kScales)
        jobs.push_back({&s, scale});
    // Largest first, so the longest job does not start last.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
      // Pixel count as the cost estimate: a 40 x 40 strip of 64 frames at scale 3 counts 40 * 40 *
      // 64 * 9 = 921600.
      return a.strip->width * a.strip->height * a.strip->frames * a.scale * a.scale >
             b.strip->width * b.strip->height * b.strip->frames * b.scale * b.scale;
    });
    // Each worker claims the next index with an atomic post-increment, so every job runs exactly
    // once.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
      // A worker stops once the counter passes the end of the list.
      for (size_t job; (job = next++) < jobs.size();)
      {
        const StripArt& s = *jobs[job].strip;
        const int scale = jobs[job].scale;
        const std::string path = (out / ScaledName(s.name, scale)).string();
        // Each job creates its own surface and context; the drawer map is only read here.
        if (!WriteStrip(path, s.width, s.height, s.frames, scale, drawers.at(s.name)))
        {
          std::fprintf(stderr, "quorvel-art: cannot write %s\n", path.c_str());
          // The remaining jobs still run, so every failing file is reported before the exit status
          // is set.
          failed = true;
        }
      }
    };
    // hardware_concurrency may return 0, so the clamp keeps at least one worker and at most four.
    std::vector<std::thread> workers(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (std::thread& t : workers)
      t = std::thread(work);
    for (std::thread& t : workers)
      t.join();
    status = failed ? 1 : 0;
  }
  // Runs after every worker has joined, so no drawing still uses the faces.
  UnloadFonts();
  return status;
}
