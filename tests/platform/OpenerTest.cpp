// The desktop opener: "xdg-open" from the search path, with the target as its
// only argument and no shell in between.
#include "IGEditorDelegate.h"
#include "igraphics/IGraphicsCairo.h"
#include "igraphics/IGraphicsPlatform.h"

#include "ProcessThreads.h"
#include "WDL_String.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace iplug::igraphics;
namespace fs = std::filesystem;

namespace
{

// A fake opener first on the search path, writing its argument count and
// arguments, one a line, into a file.
struct FakeOpener
{
  FakeOpener()
  {
    std::string pattern = (fs::temp_directory_path() / "quorvel-opener-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    out = dir / "args.txt";
    const fs::path script = dir / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                             "mv \"$0.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
    fs::permissions(script, fs::perms::owner_all);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  }
  ~FakeOpener()
  {
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  // The lines the fake wrote, once it has run.
  std::vector<std::string> Args()
  {
    if (!WaitFor([&] { return fs::exists(out); }))
      return {};
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    fs::remove(out);
    return lines;
  }

  fs::path dir;
  fs::path out;
  std::string oldPath;
};

} // namespace

TEST(Opener, TheTargetIsTheOnlyArgumentAndNoShellReadsIt)
{
  FakeOpener fake;
  const std::string url = "file:///opt/My Plugins/Quorvel_manual.pdf; touch \"$HOME/x\" $(id) `id` 'q'";
  ASSERT_TRUE(LaunchWithXdgOpen(url.c_str()));
  EXPECT_EQ(fake.Args(), (std::vector<std::string>{"1", url}));

  iplug::igraphics::IGEditorDelegate dlg;
  IGraphicsCairo g(dlg, 10, 10);
  ASSERT_TRUE(g.OpenURL("https://example.com/a?b=c&d=e"));
  EXPECT_EQ(fake.Args(), (std::vector<std::string>{"1", "https://example.com/a?b=c&d=e"}));
  WDL_String path;
  path.Set("/opt/My Plugins");
  ASSERT_TRUE(g.RevealPathInExplorerOrFinder(path, true));
  EXPECT_EQ(fake.Args(), (std::vector<std::string>{"1", "/opt/My Plugins"}));
}

TEST(Opener, NothingToOpenStartsNothing)
{
  FakeOpener fake;
  iplug::igraphics::IGEditorDelegate dlg;
  IGraphicsCairo g(dlg, 10, 10);
  const std::set<std::string> before = ThreadIds();
  EXPECT_FALSE(LaunchWithXdgOpen(nullptr));
  EXPECT_FALSE(LaunchWithXdgOpen(""));
  EXPECT_FALSE(g.OpenURL(""));
  WDL_String empty;
  EXPECT_FALSE(g.RevealPathInExplorerOrFinder(empty));
  // A launch has its thread before it returns: no thread new now, no opener ever.
  EXPECT_TRUE(std::ranges::includes(before, ThreadIds()));
  EXPECT_FALSE(fs::exists(fake.out));
}

TEST(Opener, AMissingOpenerIsSilent)
{
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  const std::set<std::string> before = ThreadIds();
  EXPECT_TRUE(LaunchWithXdgOpen("https://example.com/"));
  // The launcher searches PATH on its own thread, which may end before or after this
  // looks: the real PATH, with perhaps a real opener on it, comes back only once every
  // thread started since the count has ended.
  EXPECT_TRUE(WaitFor([&] { return std::ranges::includes(before, ThreadIds()); }))
      << "the launcher still waits for an opener that is not there";
  setenv("PATH", oldPath.c_str(), 1);
}
