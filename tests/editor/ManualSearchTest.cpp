// The manual hot spot end to end: a probe module copied into a folder tree
// is loaded, its hot spot clicked, and a fake "xdg-open" first on PATH writes
// down the arguments it was started with.

#include "WaitFor.h"
#include "editor/ManualURL.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The page the probe is given; a search that finds no manual makes the opener receive this string
// unchanged.
constexpr const char* kHome = "https://www.brannholtaudio.com/";

class ManualSearchTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the created folder's path;
    // a null return fails the test before mRoot is set.
    char pattern[] = "/tmp/quorvel-manual-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mRoot = pattern;
    fs::create_directories(mRoot / "bin");
    const fs::path opener = mRoot / "bin" / "xdg-open";
    // The fake writes its argument count, then each argument on its own line, to a temporary file
    // and renames it onto the log, so the log appears only once it is complete.
    std::ofstream(opener) << "#!/bin/sh\n"
                             "log=\"$QUORVEL_OPENER_LOG\"\n"
                             "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$log.tmp\"\n"
                             "mv \"$log.tmp\" \"$log\"\n";
    // owner_all gives the owner execute as well as read and write, so the script can be started by
    // name through PATH.
    fs::permissions(opener, fs::perms::owner_all);
    // getenv returns null when PATH is unset; the empty string then stands in for it, and TearDown
    // sets PATH back to that.
    mOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With the fake's folder first, a PATH lookup of xdg-open finds the fake before any installed
    // opener.
    setenv("PATH", ((mRoot / "bin").string() + ":" + mOldPath).c_str(), 1);
  }

  void TearDown() override
  {
    setenv("PATH", mOldPath.c_str(), 1);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(mRoot, ignored);
  }

  // Loads a fresh copy of the probe in folder (relative to the root), clicks
  // its hot spot and answers the opener's arguments.
  std::vector<std::string> ClickFrom(const fs::path& folder)
  {
    const fs::path dir = mRoot / folder;
    fs::create_directories(dir);
    // Each load gets a new file name from the counter, since modules are never closed and dlopen
    // on a path already loaded hands back that module.
    const fs::path module = dir / ("probe" + std::to_string(mLoads++) + ".so");
    fs::copy_file(QUORVEL_MANUAL_PROBE, module);
    // mLoads is already incremented here, so probe0.so writes to opened1; every click has its own
    // log, and an earlier click's log is never read as this one's.
    const fs::path log = mRoot / ("opened" + std::to_string(mLoads));
    setenv("QUORVEL_OPENER_LOG", log.c_str(), 1);

    // RTLD_LOCAL keeps this copy's symbols out of the global scope, so dlsym on its handle finds
    // this copy's click function.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (!handle)
      return {};
    using ClickFn = void (*)(const char*);
    // The probe searches from its own module folder, which is dir.
    reinterpret_cast<ClickFn>(dlsym(handle, "QuorvelManualProbeClick"))(kHome);

    // WaitFor polls until the log exists, because the opener may run after the click returns.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(log); })) << "the opener never ran";
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines; // the module stays loaded: the opener's thread may still run in it
  }

  void Make(const fs::path& file)
  {
    fs::create_directories((mRoot / file).parent_path());
    std::ofstream(mRoot / file) << "%PDF-1.4\n";
  }

  // The expected URL is built by the same encoder the search uses.
  std::string URLOf(const fs::path& file) { return iplug::igraphics::FileURLFromPath((mRoot / file).string()); }

  fs::path mRoot;
  std::string mOldPath;
  int mLoads = 0;
};

TEST_F(ManualSearchTest, NearestFolderFirstThenInstallerThenResources)
{
  const fs::path module = "opt/p/a/b/c/d/e";
  const std::string m = "Quorvel_manual.pdf";
  // The search tries each folder from the module's up, and in each the folder itself, then
  // installer, then Resources; the first manual found wins. It reaches a, the fourth parent of e,
  // but never opt/p, so the last two cases fall back to the home page.
  const struct
  {
    std::vector<std::string> manuals; // below opt/p
    std::string opened;               // below opt/p, or "" for the home page
  } cases[] = {
      {{"a/b/c/d/e/" + m, "a/b/c/d/e/installer/" + m, "a/b/c/d/e/Resources/" + m}, "a/b/c/d/e/" + m},
      {{"a/b/c/d/e/installer/" + m, "a/b/c/d/e/Resources/" + m}, "a/b/c/d/e/installer/" + m},
      {{"a/b/c/d/e/Resources/" + m, "a/b/c/d/" + m}, "a/b/c/d/e/Resources/" + m},
      {{"a/b/c/d/" + m, "a/b/c/" + m}, "a/b/c/d/" + m},
      {{"a/b/c/Resources/" + m, "a/b/" + m}, "a/b/c/Resources/" + m},
      {{"a/b/installer/" + m, "a/" + m}, "a/b/installer/" + m},
      {{"a/Resources/" + m, m}, "a/Resources/" + m},
      {{m, "installer/" + m}, ""},
      {{}, ""},
  };
  for (const auto& c : cases)
  {
    // Clearing opt removes the previous case's manuals, so each case sees only its own.
    fs::remove_all(mRoot / "opt");
    for (const auto& manual : c.manuals)
      Make(fs::path("opt/p") / manual);
    const std::string expected = c.opened.empty() ? kHome : URLOf(fs::path("opt/p") / c.opened);
    // "1" is the opener's argument count: the URL must arrive as a single argument.
    EXPECT_EQ(ClickFrom(module), (std::vector<std::string>{"1", expected})) << c.opened;
  }
}

TEST_F(ManualSearchTest, TheURLIsPercentEncodedAndOpensTheFile)
{
  const fs::path folder = "my manuals/50% #1?/x=y&z";
  Make(folder / "Quorvel_manual.pdf");
  const std::vector<std::string> opened = ClickFrom(folder);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "1") << "one argument, no shell";
  const std::string url = opened[1];
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("/my%20manuals/50%25%20%231%3F/x%3Dy%26z/Quorvel_manual.pdf"), std::string::npos) << url;

  // Decoding the URL as a file URL gives back the file.
  std::string path;
  for (size_t i = 7; i < url.size(); ++i)
  {
    if (url[i] == '%')
    {
      // The two hex digits after '%' give the byte, e.g. "%25" gives 0x25, '%'; i then skips those
      // digits.
      path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
    else
    {
      path += url[i];
    }
  }
  EXPECT_TRUE(fs::exists(path)) << path;
  // canonical resolves both paths, so they compare equal even if spelled differently.
  EXPECT_EQ(fs::canonical(path), fs::canonical(mRoot / folder / "Quorvel_manual.pdf"));
}

TEST(ManualURL, FileURLsKeepOnlyUnreservedBytesAndSlashes)
{
  using iplug::igraphics::FileURLFromPath;
  // Letters, digits, '-', '.', '_', '~' and '/' are left as they are.
  EXPECT_EQ(FileURLFromPath("/opt/Quorvel_manual-1.0~x.pdf"), "file:///opt/Quorvel_manual-1.0~x.pdf");
  // Every other byte becomes '%' and two uppercase hex digits, one escape per byte of a multi-byte
  // sequence.
  EXPECT_EQ(FileURLFromPath("/a b/%/#/?/\xC3\xA9"), "file:///a%20b/%25/%23/%3F/%C3%A9");
  EXPECT_EQ(iplug::igraphics::FindManualURL(""), "") << "no module folder, no manual";
}

} // namespace
