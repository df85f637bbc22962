// Bitmaps at the raster scale: the candidate order of the scaled file names,
// resampling from another scale, the process-wide cache, and what comes back
// when nothing is found.
#include "EditorKitFixture.h"

#include "igraphics/IBKnobControl.h"
#include "igraphics/IBitmapControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace editor_test;

namespace
{

// Each scale's file is one colour, 10 x 10 logical pixels at its scale.
uint32_t ColourOfScale(int scale)
{
  return 0xff000000u | static_cast<uint32_t>(40 * scale) << 16 | 0x20u << 8 | static_cast<uint32_t>(200 - 30 * scale);
}

void WriteScaledFiles(const TempDir& dir, const std::vector<int>& scales)
{
  for (int scale : scales)
  {
    const std::string name = scale == 1 ? "knob.png" : "knob@" + std::to_string(scale) + "x.png";
    WritePNG(dir / name, 10 * scale, 10 * scale, [scale](int, int) { return ColourOfScale(scale); });
  }
}

// The colour a bitmap shows when drawn at its own scale.
uint32_t ShownColour(const IBitmap& bitmap)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 10, 10, static_cast<float>(bitmap.GetScale()));
  g->AttachControl(new IBitmapControl(0, 0, bitmap));
  DrawDirty(*g);
  return PixelAt(*g, 5 * bitmap.GetScale(), 5 * bitmap.GetScale());
}

struct CandidateCase
{
  int target;
  std::vector<int> files;
  int expectedSource;
};

} // namespace

class LoadBitmapCandidates : public testing::TestWithParam<CandidateCase>
{};

TEST_P(LoadBitmapCandidates, TheFirstFoundOfTargetThenThreeTwoOneIsUsedAtTheTargetScale)
{
  const CandidateCase& c = GetParam();
  TempDir dir;
  WriteScaledFiles(dir, c.files);
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 10, 10);
  const IBitmap bitmap = g->LoadBitmap((dir / "knob.png").c_str(), 1, false, c.target);
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.GetScale(), c.target);
  EXPECT_EQ(bitmap.GetAPIBitmap()->GetWidth(), 10 * c.target);
  EXPECT_EQ(bitmap.W(), 10);
  EXPECT_EQ(ShownColour(bitmap), ColourOfScale(c.expectedSource));
}

INSTANTIATE_TEST_SUITE_P(Orders, LoadBitmapCandidates,
                         testing::Values(CandidateCase{1, {1, 2, 3}, 1}, CandidateCase{1, {2, 3}, 3},
                                         CandidateCase{1, {2}, 2}, CandidateCase{2, {1, 3}, 3},
                                         CandidateCase{2, {1}, 1}, CandidateCase{3, {1, 2}, 2},
                                         CandidateCase{4, {1, 2, 3}, 3}, CandidateCase{4, {1}, 1},
                                         CandidateCase{5, {1, 2}, 2}));

TEST(LoadBitmap, TheDefaultTargetIsTheRasterScaleAndARescaleFollowsIt)
{
  TempDir dir;
  WriteScaledFiles(dir, {1});
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 100, 50, 1.5f);
  const IBitmap bitmap = g->LoadBitmap((dir / "knob.png").c_str());
  EXPECT_EQ(bitmap.GetScale(), 2);
  g->Resize(100, 50, 2.5f, false);
  EXPECT_EQ(g->GetScaledBitmap(bitmap).GetScale(), 3);
  g->SetScreenScale(2.f);
  EXPECT_EQ(g->GetScaledBitmap(bitmap).GetScale(), 5);
}

TEST(LoadBitmap, OneCacheEntryPerNameAndScaleSharedByEveryEditor)
{
  TempDir dir;
  WriteScaledFiles(dir, {1});
  const std::string name = dir / "knob.png";
  TestDelegate dlg;
  auto first = MakeHeadless(dlg, 10, 10);
  auto second = MakeHeadless(dlg, 10, 10);
  const IBitmap a = first->LoadBitmap(name.c_str(), 1, false, 2);
  const IBitmap b = second->LoadBitmap(name.c_str(), 1, false, 2);
  EXPECT_EQ(a.GetAPIBitmap(), b.GetAPIBitmap());
  EXPECT_NE(first->LoadBitmap(name.c_str(), 1, false, 1).GetAPIBitmap(), a.GetAPIBitmap());

  // Gone from disk, still cached; another scale is resampled from the cache.
  std::filesystem::remove(name);
  EXPECT_EQ(first->LoadBitmap(name.c_str(), 1, false, 2).GetAPIBitmap(), a.GetAPIBitmap());
  const IBitmap fromCache = first->LoadBitmap(name.c_str(), 1, false, 3);
  ASSERT_TRUE(fromCache.IsValid());
  EXPECT_EQ(fromCache.GetScale(), 3);

  // The last editor takes the cache with it.
  first.reset();
  second.reset();
  auto third = MakeHeadless(dlg, 10, 10);
  EXPECT_FALSE(third->LoadBitmap(name.c_str(), 1, false, 2).IsValid());
}

TEST(LoadBitmap, FromMemoryDecodesAsScaleOneAndResamples)
{
  TempDir dir;
  WriteScaledFiles(dir, {1});
  std::ifstream in(dir / "knob.png", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 10, 10);
  const IBitmap bitmap = g->LoadBitmap("memory-knob.png", bytes.data(), static_cast<int>(bytes.size()), 1, false, 2);
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.GetScale(), 2);
  EXPECT_EQ(ShownColour(bitmap), ColourOfScale(1));
  // Bytes that are no image, cut short, or none at all.
  EXPECT_FALSE(g->LoadBitmap("junk.png", "not a png", 9).IsValid());
  EXPECT_FALSE(g->LoadBitmap("short.png", bytes.data(), static_cast<int>(bytes.size() / 2)).IsValid());
  EXPECT_FALSE(g->LoadBitmap("none.png", nullptr, 0).IsValid());
}

TEST(LoadBitmap, NothingFoundGivesAnEmptyBitmapThatDrawsNothingAndTakesNoDrag)
{
  TempDir dir;
  WritePNG(dir / "picture.jpg", 4, 4, [](int, int) { return 0xffffffffu; });
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 40, 40);
  const IBitmap missing = g->LoadBitmap((dir / "missing.png").c_str(), 136);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.N(), 0);
  EXPECT_EQ(missing.FW(), 0);
  EXPECT_FALSE(g->LoadBitmap((dir / "picture.jpg").c_str()).IsValid()); // no decoder for it
  EXPECT_FALSE(g->LoadBitmap("").IsValid());

  g->AttachControl(new IBitmapControl(0, 0, missing));
  IControl* knob = g->AttachControl(new IBKnobControl(5, 5, missing, 0));
  EXPECT_TRUE(knob->GetRECT().Empty() || knob->GetRECT().H() == 0.f);
  ASSERT_TRUE(DrawDirty(*g));
  for (uint32_t p : Pixels(*g))
    EXPECT_EQ(p, 0u);
  // A knob of zero height: the drag would divide by it.
  knob->SetValue(0.5);
  knob->OnMouseDown(5, 5, IMouseMod(true));
  knob->OnMouseDrag(5, 0, 0, -5, IMouseMod(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
}

// A strip not found keeps its name and frame count, so a later rescale finds it once it
// can be loaded, as a control's OnRescale asks.
TEST(LoadBitmap, AStripNotFoundIsTriedAgainAtTheNextRescale)
{
  TempDir dir;
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 40, 40);
  const std::string name = dir / "knob.png";
  const IBitmap missing = g->LoadBitmap(name.c_str(), 3);
  ASSERT_FALSE(missing.IsValid());
  EXPECT_EQ(std::string(missing.GetResourceName()), name);

  WriteStrip(name, 10, 10, {0xffff0000u, 0xff00ff00u, 0xff0000ffu});
  g->SetScreenScale(2.f);
  const IBitmap found = g->GetScaledBitmap(missing);
  ASSERT_TRUE(found.IsValid());
  EXPECT_EQ(found.N(), 3);
  EXPECT_EQ(found.FH(), 10);
  EXPECT_EQ(found.GetScale(), 2);
}
