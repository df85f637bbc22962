// The editor window's GL driver in a process that does not keep it loaded itself, as the
// other window tests do: Mesa unloads its driver when the last connection that used it
// closes, and every unloading left the driver's heap for the code it generates behind,
// 10 MiB of address space and the pages it had used, at every close of an editor alone
// in its host. The editor keeps the driver loaded from its first opening on.
#include "EditorWindowHarness.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace quorvel_test;

// A private Xvfb for the program, without the GL driver kept loaded beforehand.
class BareXvfb : public ::testing::Environment
{
public:
  void SetUp() override { ASSERT_TRUE(mServer.StartAndExport()) << mServer.Error(); }
  void TearDown() override { mServer.Stop(); }

private:
  XvfbServer mServer;
};

const auto* const gBareXvfb = ::testing::AddGlobalTestEnvironment(new BareXvfb);

// The process's anonymous memory that may hold code, where GL drivers put what they generate.
long ExecutableAnonymousBytes()
{
  std::ifstream maps("/proc/self/maps");
  std::string line;
  long bytes = 0;
  while (std::getline(maps, line))
  {
    std::istringstream fields(line);
    std::string range, perms, offset, device, path;
    long inode = -1;
    fields >> range >> perms >> offset >> device >> inode >> path;
    const size_t dash = range.find('-');
    if (perms.size() > 2 && perms[2] == 'x' && inode == 0 && path.empty() && dash != std::string::npos)
      bytes += static_cast<long>(std::stoul(range.substr(dash + 1), nullptr, 16) -
                                 std::stoul(range.substr(0, dash), nullptr, 16));
  }
  return bytes;
}

TEST(GLDriver, ClosingAndOpeningTheEditorAgainMapsNoMoreCodeMemory)
{
  TestHost host;
  const Window parent = host.MakeParent();
  TestDelegate delegate;
  // Each round draws, so that the driver has made what it makes for drawing.
  auto round = [&] {
    const Window window = XWindowOf(delegate.OpenWindow(reinterpret_cast<void*>(parent)));
    const bool drawn = window && host.WaitForPixel(window, 150, 150, RGB(kBlue));
    delegate.CloseWindow();
    return drawn;
  };

  ASSERT_TRUE(round());
  const long code = ExecutableAnonymousBytes();
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(round()) << "round " << i;
  EXPECT_EQ(ExecutableAnonymousBytes(), code);
}

} // namespace
