// Headless drawing: regions are rebuilt from scratch, frames of a strip never
// show their neighbours at any scale, a control's drawing stays inside its
// clip rectangle, and text of any bytes draws without harming what follows.
#include "EditorKitFixture.h"

#include "igraphics/CairoBitmap.h"

#include "igraphics/IBitmapControl.h"
#include "igraphics/UTF8Text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor_test;

namespace
{

// Draws a strip's frame with a blend, or a fill far larger than itself.
class Painter : public IControl
{
public:
  Painter(const IRECT& r, std::function<void(IGraphics&, const IRECT&)> paint)
    : IControl(r),
      mPaint(std::move(paint))
  {
    SetIgnoreMouse(true);
  }
  void Draw(IGraphics& g) override { mPaint(g, mRECT); }

private:
  std::function<void(IGraphics&, const IRECT&)> mPaint;
};

uint32_t Opaque(int r, int g, int b)
{
  return 0xff000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

} // namespace

class AdditiveRedraw : public testing::TestWithParam<float>
{};

TEST_P(AdditiveRedraw, RedrawingAnUnchangedSceneGivesTheSamePixels)
{
  TempDir dir;
  WritePNG(dir / "bg.png", 60, 40, [](int x, int y) { return Opaque(x * 4, y * 5, 90); });
  // A soft round glow, transparent at its edges.
  WritePNG(dir / "glow.png", 24, 24, [](int x, int y) {
    const double d = std::hypot(x - 11.5, y - 11.5) / 12.0;
    const int a = d < 1.0 ? static_cast<int>(200 * (1.0 - d)) : 0;
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(a / 2) << 8;
  });

  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 60, 40, GetParam());
  const IBitmap bg = g->LoadBitmap((dir / "bg.png").c_str());
  const IBitmap glow = g->LoadBitmap((dir / "glow.png").c_str());
  ASSERT_TRUE(bg.IsValid());
  ASSERT_TRUE(glow.IsValid());
  g->AttachControl(new IBitmapControl(0, 0, bg));
  IControl* led = g->AttachControl(new Painter(IRECT(10.4f, 7.3f, 34.4f, 31.3f), [&](IGraphics& gr, const IRECT& r) {
    const IBlend add(kBlendAdd, 0.7f);
    gr.DrawBitmap(glow, r, 1, &add);
    gr.DrawRadialLine(COLOR_YELLOW, r.MW(), r.MH(), 30.f, 4.f, 14.f, &add);
  }));
  // Two glows overlapping, so that one dirty glow redraws under the other too.
  g->AttachControl(new Painter(IRECT(22.f, 10.f, 46.f, 34.f), [&](IGraphics& gr, const IRECT& r) {
    const IBlend add(kBlendAdd, 0.5f);
    gr.DrawBitmap(glow, r, 1, &add);
  }));

  ASSERT_TRUE(DrawDirty(*g));
  const std::vector<uint32_t> first = Pixels(*g);
  // Marked dirty, the glow would draw what it drew: it is not drawn again.
  led->SetDirty(false);
  EXPECT_FALSE(DrawDirty(*g));
  for (int round = 0; round < 3; ++round)
  {
    // Its region redrawn all the same, the additive drawings do not pile up.
    IRECTList rects;
    rects.Add(g->GetControlClipRECT(*led));
    g->Draw(rects);
    const std::vector<uint32_t> now = Pixels(*g);
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != first[i])
        ADD_FAILURE() << "pixel " << i % g->WindowWidth() << "," << i / g->WindowWidth() << " " << std::hex << first[i]
                      << " -> " << now[i];
  }
  EXPECT_FALSE(DrawDirty(*g)); // drawn controls are clean again
}

INSTANTIATE_TEST_SUITE_P(Scales, AdditiveRedraw, testing::Values(1.f, 1.5f, 2.f));

class FrameOfStrip : public testing::TestWithParam<float>
{};

TEST_P(FrameOfStrip, OnlyThatFrameIsDrawn)
{
  TempDir dir;
  // Three 10 x 10 frames: red, green, blue. Only the plain strip exists, so
  // other scales are resampled from it.
  WriteStrip(dir / "strip.png", 10, 10, {Opaque(255, 0, 0), Opaque(0, 255, 0), Opaque(0, 0, 255)});

  TestDelegate dlg;
  const float scale = GetParam();
  auto g = MakeHeadless(dlg, 40, 40, scale);
  const IBitmap strip = g->LoadBitmap((dir / "strip.png").c_str(), 3);
  ASSERT_TRUE(strip.IsValid());
  EXPECT_EQ(strip.GetScale(), static_cast<int>(std::ceil(scale)));
  EXPECT_EQ(strip.FW(), 10);
  EXPECT_EQ(strip.FH(), 10);
  // At a place that falls between device pixels at 1.5.
  g->AttachControl(new Painter(IRECT(5.5f, 7.25f, 15.5f, 17.25f),
                               [&](IGraphics& gr, const IRECT& r) { gr.DrawBitmap(strip, r, 2); }));
  ASSERT_TRUE(DrawDirty(*g));

  int green = 0;
  for (uint32_t p : Pixels(*g))
  {
    EXPECT_EQ(Red(p), 0);
    EXPECT_EQ(Blue(p), 0);
    green += Green(p) == 255;
  }
  // The frame's inner pixels are fully green.
  EXPECT_GE(green, static_cast<int>(std::floor(9 * scale) * std::floor(9 * scale)));
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameOfStrip, testing::Values(1.f, 1.5f, 2.f, 3.f));

// A strip far taller than the 32767 pixels Cairo holds in one image at the raster scale
// (80 frames of 16 x 64 at 16x: 256 x 81920), at that scale and between raster sizes:
// every frame draws, and the frames made for it stay within their budget while a sweep
// over all of them passes.
class TallStrip : public testing::TestWithParam<float>
{};

TEST_P(TallStrip, EveryFrameDrawsAndTheFramesHeldStayWithinTheBudget)
{
  TempDir dir;
  std::vector<uint32_t> colours;
  for (int i = 0; i < 80; ++i)
    colours.push_back(Opaque(3 * i, 255 - 3 * i, (7 * i) % 256));
  WriteStrip(dir / "tall.png", 16, 64, colours);

  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 16, 64, 4.f);
  g->SetScreenScale(GetParam() / 4.f);
  const IBitmap strip = g->LoadBitmap((dir / "tall.png").c_str(), 80);
  ASSERT_TRUE(strip.IsValid());
  ASSERT_EQ(strip.GetScale(), 16);
  EXPECT_EQ(strip.FH(), 64);
  int frame = 1;
  IControl* painter = g->AttachControl(
      new Painter(IRECT(0.f, 0.f, 16.f, 64.f), [&](IGraphics& gr, const IRECT& r) { gr.DrawBitmap(strip, r, frame); }));
  const auto* pixels = static_cast<const CairoBitmap*>(strip.GetAPIBitmap());
  for (int pass = 0; pass < 2; ++pass) // the second sweep finds the first frames evicted
    for (frame = 1; frame <= 80; ++frame)
    {
      painter->SetDirty(false);
      ASSERT_TRUE(DrawDirty(*g));
      EXPECT_EQ(PixelAt(*g, g->WindowWidth() / 2, g->WindowHeight() / 2), colours[frame - 1]) << "frame " << frame;
      EXPECT_LE(pixels->HeldPieceBytes(), FramePieces::kBudgetBytes + FramePieces::kPieceBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TallStrip, testing::Values(16.f, 15.5f));

class ControlClip : public testing::TestWithParam<float>
{};

TEST_P(ControlClip, DrawingStaysInsideTheGrownAndAlignedRectangle)
{
  TestDelegate dlg;
  const float scale = GetParam();
  auto g = MakeHeadless(dlg, 40, 40, scale);
  const IRECT r(10.3f, 10.6f, 20.2f, 20.1f);
  g->AttachControl(new Painter(
      r, [](IGraphics& gr, const IRECT&) { gr.FillRect(COLOR_WHITE, IRECT(-100.f, -100.f, 1000.f, 1000.f)); }));
  ASSERT_TRUE(DrawDirty(*g));

  const IRECT clip = r.GetPadded(0.75f).GetPixelAligned(scale);
  const IPixelImage img = g->GetImage();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
    {
      const bool inside = x >= std::lround(clip.L * scale) && x < std::lround(clip.R * scale) &&
                          y >= std::lround(clip.T * scale) && y < std::lround(clip.B * scale);
      EXPECT_EQ(Alpha(PixelAt(*g, x, y)), inside ? 255 : 0) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlClip, testing::Values(1.f, 1.25f, 1.5f, 2.f));

TEST(Draw, LaterControlsDrawOverEarlierOnesAndHiddenOnesNotAtAll)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 20, 20);
  auto fill = [](IColor c) { return [c](IGraphics& gr, const IRECT& r) { gr.FillRect(c, r); }; };
  g->AttachControl(new Painter(IRECT(0, 0, 20, 20), fill(COLOR_RED)));
  IControl* top = g->AttachControl(new Painter(IRECT(5, 5, 15, 15), fill(COLOR_BLUE)));
  ASSERT_TRUE(DrawDirty(*g));
  EXPECT_EQ(PixelAt(*g, 10, 10), Opaque(0, 0, 255));
  EXPECT_EQ(PixelAt(*g, 2, 2), Opaque(255, 0, 0));

  top->Hide(true);
  ASSERT_TRUE(DrawDirty(*g));
  EXPECT_EQ(PixelAt(*g, 10, 10), Opaque(255, 0, 0));
  // Only the hidden control's region was redrawn.
  ASSERT_EQ(g->GetDrawnPixelRects().size(), 1u);
  const IPixelRect last = g->GetDrawnPixelRects().back();
  EXPECT_EQ(last.x, 4);
  EXPECT_EQ(last.w, 12);
}

// Cairo refuses such text and would stay in error for every later call of the context:
// the panel would go blank for good. The text draws as its replacement instead, measures
// the same, and the drawing goes on.
TEST(Draw, TextCairoWouldRefuseDrawsAsItsReplacementAndTheDrawingGoesOn)
{
  TestDelegate dlg;
  auto g = MakeHeadless(dlg, 120, 40);
  ASSERT_TRUE(g->LoadFont("Roboto-Regular", kRobotoPath));
  std::string shown;
  IColor fill = COLOR_BLUE;
  const IText style(14.f, COLOR_BLACK);
  IControl* text = g->AttachControl(new Painter(IRECT(0, 0, 120, 20), [&](IGraphics& gr, const IRECT& r) {
    gr.FillRect(COLOR_WHITE, r);
    gr.DrawText(style, shown.c_str(), r);
  }));
  IControl* below = g->AttachControl(
      new Painter(IRECT(0, 20, 120, 40), [&](IGraphics& gr, const IRECT& r) { gr.FillRect(fill, r); }));
  auto draw = [&](const std::string& str) {
    shown = str;
    text->SetDirty(false);
    below->SetDirty(false);
    EXPECT_TRUE(DrawDirty(*g));
    return Pixels(*g);
  };

  const char* refused[] = {"0.7\xFF", "\xFE", "1\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "4\xEF\xBF\xBE"};
  for (const char* bytes : refused)
  {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    const std::vector<uint32_t> refusedPixels = draw(bytes);
    EXPECT_EQ(PixelAt(*g, 60, 30), Opaque(0, 0, 255)) << "what follows the text did not draw";
    EXPECT_EQ(refusedPixels, draw(ToDrawableUTF8(bytes))) << "not drawn as its replacement";
    IRECT refusedBox, replacementBox;
    EXPECT_EQ(g->MeasureText(style, bytes, refusedBox),
              g->MeasureText(style, ToDrawableUTF8(bytes).c_str(), replacementBox));
  }
  fill = COLOR_RED;
  draw("0.7\xFF");
  EXPECT_EQ(PixelAt(*g, 60, 30), Opaque(255, 0, 0)) << "a later frame did not draw";
  EXPECT_NE(PixelAt(*g, 1, 1), 0u) << "a later frame did not draw";
}
