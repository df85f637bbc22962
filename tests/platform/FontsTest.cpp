// Fonts for the editor: the file found by name through the resource lookup,
// read whole and accepted only with its tables inside the bytes.
#include "IGEditorDelegate.h"
#include "LinuxFont.h"
#include "igraphics/IGraphicsCairo.h"
#include "igraphics/IGraphicsPlatform.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace iplug::igraphics;
namespace fs = std::filesystem;

namespace
{

constexpr const char* kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

std::vector<char> ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TempDir
{
  TempDir()
  {
    std::string pattern = (fs::temp_directory_path() / "quorvel-fonts-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string Write(const std::string& name, const std::vector<char>& bytes) const
  {
    const std::string file = (path / name).string();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  fs::path path;
};

// The bytes of a font whose table directory is kept but whose tables are cut off.
std::vector<char> Truncated(const std::vector<char>& font)
{
  return std::vector<char>(font.begin(), font.begin() + 2000);
}

} // namespace

TEST(Fonts, RobotoIsFoundReadAndMeasured)
{
  PlatformFontPtr font = LoadPlatformFont("Roboto-Regular", kRoboto);
  ASSERT_NE(font, nullptr);
  IFontDataPtr a = font->GetFontData();
  IFontDataPtr b = font->GetFontData();
  ASSERT_TRUE(a->IsValid());
  EXPECT_NE(a->Get(), b->Get()); // two independent copies
  EXPECT_EQ(a->GetSize(), static_cast<int>(fs::file_size(kRoboto)));
  EXPECT_EQ(std::memcmp(a->Get(), b->Get(), static_cast<size_t>(a->GetSize())), 0);
  EXPECT_EQ(a->GetFaceIdx(), 0);
  EXPECT_EQ(a->GetInfo().GetUnitsPerEM(), 2048);
  EXPECT_GT(a->GetInfo().GetAscender(), 0);
  EXPECT_LT(a->GetInfo().GetDescender(), 0);

  iplug::igraphics::IGEditorDelegate dlg;
  IGraphicsCairo g(dlg, 100, 40);
  ASSERT_TRUE(g.LoadFont("Roboto-Regular", kRoboto));
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "no such file")); // already registered under the id
  IRECT box;
  const float w14 = g.MeasureText(IText(14.f, COLOR_BLACK), "Quorvel", box);
  const float w28 = g.MeasureText(IText(28.f, COLOR_BLACK), "Quorvel", box);
  EXPECT_GT(w14, 20.f);
  EXPECT_NEAR(w28, 2.f * w14, 0.01f);
  EXPECT_FLOAT_EQ(g.MeasureText(IText(14.f, COLOR_BLACK, "Unknown"), "Quorvel", box), 0.f);
}

TEST(Fonts, ABareNameIsFoundAsAFileWhenNotInTheResources)
{
  TempDir dir;
  dir.Write("Roboto-Regular.ttf", ReadAll(kRoboto));
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  EXPECT_NE(LoadPlatformFont("Roboto-Regular", "Roboto-Regular.ttf"), nullptr);
  EXPECT_EQ(LoadPlatformFont("Roboto-Regular", "Missing.ttf"), nullptr);
  fs::current_path(before);
}

TEST(Fonts, EmptyTruncatedAndNonFontFilesAreRefused)
{
  TempDir dir;
  const std::vector<char> roboto = ReadAll(kRoboto);
  const std::string text = "This is not a font, though it is long enough to have a header.";
  const std::string files[] = {dir.Write("empty.ttf", {}), dir.Write("truncated.ttf", Truncated(roboto)),
                               dir.Write("text.ttf", std::vector<char>(text.begin(), text.end()))};
  for (const std::string& file : files)
    EXPECT_EQ(LoadPlatformFont("id", file.c_str()), nullptr) << file;
  EXPECT_EQ(LoadPlatformFont("id", static_cast<const char*>(nullptr)), nullptr);

  EXPECT_NE(LoadPlatformFont("id", roboto.data(), static_cast<int>(roboto.size())), nullptr);
  const std::vector<char> cut = Truncated(roboto);
  EXPECT_EQ(LoadPlatformFont("id", cut.data(), static_cast<int>(cut.size())), nullptr);
  EXPECT_EQ(LoadPlatformFont("id", text.data(), static_cast<int>(text.size())), nullptr);
  EXPECT_EQ(LoadPlatformFont("id", nullptr, 10), nullptr);
  EXPECT_EQ(LoadPlatformFont("id", roboto.data(), 0), nullptr);

  // A font that does not load leaves the editor without it.
  iplug::igraphics::IGEditorDelegate dlg;
  IGraphicsCairo g(dlg, 100, 40);
  EXPECT_FALSE(g.LoadFont("Broken", files[1].c_str()));
}

TEST(FontInfo, TablesPointingPastTheEndAreRefused)
{
  const std::vector<char> bytes = ReadAll(kRoboto);
  std::vector<unsigned char> font(bytes.begin(), bytes.end());
  ASSERT_TRUE(IFontInfo(font.data(), font.size(), 0).IsValid());
  EXPECT_FALSE(IFontInfo(font.data(), font.size(), 1).IsValid()); // one face only
  EXPECT_FALSE(IFontInfo(font.data(), font.size(), -1).IsValid());
  EXPECT_FALSE(IFontInfo(nullptr, font.size(), 0).IsValid());

  // Forge the first table record's length to reach one byte past the end.
  const size_t rec = 12;
  const uint32_t offset =
      static_cast<uint32_t>(font[rec + 8]) << 24 | font[rec + 9] << 16 | font[rec + 10] << 8 | font[rec + 11];
  const uint32_t length = static_cast<uint32_t>(font.size()) - offset + 1;
  for (int i = 0; i < 4; ++i)
    font[rec + 12 + static_cast<size_t>(i)] = static_cast<unsigned char>(length >> (24 - 8 * i));
  EXPECT_FALSE(IFontInfo(font.data(), font.size(), 0).IsValid());
  // And a table directory longer than the bytes.
  font[4] = 0xff;
  EXPECT_FALSE(IFontInfo(font.data(), 64, 0).IsValid());
}

// An editor opened after the last one closed draws with the face the first one made: a
// face made anew at every opening would leave the old one, with the font's bytes and its
// glyphs, in Cairo's cache of unused fonts. The test holds the first face, so a new one
// could not take its address.
TEST(Fonts, AFaceOnceMadeServesTheEditorsOpenedAfterTheLastOneClosed)
{
  iplug::igraphics::IGEditorDelegate dlg;
  const IText text(14.f, COLOR_BLACK);
  const IRECT bounds(0.f, 0.f, 100.f, 40.f);
  auto drawn = [&](IGraphicsCairo& g) {
    g.OnViewInitialized(nullptr);
    g.DrawText(text, "Quorvel", bounds);
    const IPixelImage image = g.GetImage();
    return std::vector<uint8_t>(image.data, image.data + image.stride * image.height);
  };

  cairo_font_face_t* first = nullptr;
  std::vector<uint8_t> firstPixels;
  {
    IGraphicsCairo g(dlg, 100, 40);
    ASSERT_TRUE(g.LoadFont("Roboto-Regular", kRoboto));
    firstPixels = drawn(g);
    first = cairo_font_face_reference(IGraphicsCairo::FontFace("Roboto-Regular"));
  }
  ASSERT_NE(first, nullptr);
  for (int editor = 0; editor < 3; ++editor)
  {
    IGraphicsCairo g(dlg, 100, 40);
    ASSERT_TRUE(g.LoadFont("Roboto-Regular", kRoboto));
    EXPECT_EQ(IGraphicsCairo::FontFace("Roboto-Regular"), first) << "editor " << editor;
    EXPECT_EQ(drawn(g), firstPixels) << "editor " << editor;
  }
  cairo_font_face_destroy(first);
}
