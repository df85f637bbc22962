// The display-scale preference file in temporary HOME and XDG_CONFIG_HOME folders: where
// it lives, what is read back, what is refused, that a write either replaces the file
// whole or leaves the old one, in any numeric locale, and that nothing at its path but a
// file is waited for or replaced.
#include "editor/DisplayScalePrefs.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace brannholt::prefs;

namespace
{

class DisplayScalePrefs : public testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/quorvel-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mRoot = pattern;
    Keep("HOME");
    Keep("XDG_CONFIG_HOME");
    setenv("HOME", (mRoot / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
  }
  void TearDown() override
  {
    for (const auto& [name, value] : mSaved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::setlocale(LC_ALL, "C");
    fs::permissions(mRoot, fs::perms::owner_all, fs::perm_options::add);
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }
  void Keep(const char* name)
  {
    const char* value = std::getenv(name);
    mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  fs::path File() const { return mRoot / "config/Brannholt Audio/Preferences/Quorvel-display-scale.txt"; }
  void Write(const std::string& text)
  {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << text;
  }
  std::string Read() const
  {
    std::ifstream in(File(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path mRoot;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST_F(DisplayScalePrefs, TheFolderFollowsAnAbsoluteXdgConfigHomeElseHome)
{
  EXPECT_EQ(GetPreferencesDirectory(), (mRoot / "config").string() + "/Brannholt Audio/Preferences/");
  for (const char* ignored : {"", "relative/config"})
  {
    setenv("XDG_CONFIG_HOME", ignored, 1);
    EXPECT_EQ(GetPreferencesDirectory(), (mRoot / "home").string() + "/.config/Brannholt Audio/Preferences/")
        << "XDG_CONFIG_HOME=" << ignored;
  }
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(GetPreferencesDirectory(), (mRoot / "home").string() + "/.config/Brannholt Audio/Preferences/");

  // The name's characters that cannot stand in a file name become underscores.
  setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
  ASSERT_TRUE(SaveDisplayScale("a:b/c", 1.5f));
  EXPECT_TRUE(fs::exists(mRoot / "config/Brannholt Audio/Preferences/a_b_c-display-scale.txt"));
  float scale = 0.f;
  EXPECT_FALSE(LoadDisplayScale("", scale));
  EXPECT_FALSE(LoadDisplayScale(nullptr, scale));
}

TEST_F(DisplayScalePrefs, ASavedScaleIsWrittenWithFourDecimalsAndReadBack)
{
  float scale = 0.f;
  EXPECT_FALSE(LoadDisplayScale("Quorvel", scale)); // no file yet
  ASSERT_TRUE(SaveDisplayScale("Quorvel", 1.25f));
  EXPECT_EQ(Read(), "1.2500\n");
  EXPECT_EQ(fs::status(File().parent_path()).permissions() & fs::perms::all, fs::perms(0755));
  ASSERT_TRUE(LoadDisplayScale("Quorvel", scale));
  EXPECT_FLOAT_EQ(scale, 1.25f);
  ASSERT_TRUE(SaveDisplayScale("Quorvel", 2.f)); // again, into the existing folders
  EXPECT_EQ(Read(), "2.0000\n");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(DisplayScalePrefs, OnlyAPositiveFiniteFirstLineIsAccepted)
{
  const std::pair<const char*, float> accepted[] = {
      {"1.5", 1.5f}, {"  2.0  \n", 2.f}, {"1.75\r\n", 1.75f}, {"3.0\ntext\n", 3.f}, {"\t0.5\t", 0.5f}};
  for (const auto& [text, expected] : accepted)
  {
    Write(text);
    float scale = 0.f;
    EXPECT_TRUE(LoadDisplayScale("Quorvel", scale)) << text;
    EXPECT_FLOAT_EQ(scale, expected) << text;
  }
  for (const char* text : {"", "\n", "abc", "1.5x", "0", "-1", "inf", "nan", "1e-50", "1e39", "1,5", "\n1.5"})
  {
    Write(text);
    float scale = 7.f;
    EXPECT_FALSE(LoadDisplayScale("Quorvel", scale)) << '"' << text << '"';
    EXPECT_EQ(scale, 7.f) << text;
  }
}

TEST_F(DisplayScalePrefs, RefusedWritesLeaveTheOldValue)
{
  ASSERT_TRUE(SaveDisplayScale("Quorvel", 1.5f));
  for (float bad : {0.f, -1.f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(SaveDisplayScale("Quorvel", bad)) << bad;
  EXPECT_EQ(Read(), "1.5000\n");

  // A folder the user cannot write into: the save reports failure, the old value stays.
  // Root writes anywhere, so as root the save runs in a child as the unprivileged user.
  for (fs::path p = File().parent_path(); p != mRoot.parent_path(); p = p.parent_path())
    fs::permissions(p, fs::perms(0755));
  fs::permissions(File().parent_path(), fs::perms(0555));
  if (geteuid() != 0)
    EXPECT_FALSE(SaveDisplayScale("Quorvel", 2.f));
  else
  {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      _exit(setgid(65534) == 0 && setuid(65534) == 0 && !SaveDisplayScale("Quorvel", 2.f) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report its failure";
  }
  fs::permissions(File().parent_path(), fs::perms::owner_all);
  EXPECT_EQ(Read(), "1.5000\n");
  float scale = 0.f;
  ASSERT_TRUE(LoadDisplayScale("Quorvel", scale));
  EXPECT_FLOAT_EQ(scale, 1.5f);
}

// A link in place of the file, to a file kept elsewhere: the save writes the link's target
// (made when missing), keeps its permissions and leaves the link and no temporary behind.
TEST_F(DisplayScalePrefs, ASaveThroughALinkWritesItsTargetAndKeepsTheLink)
{
  const fs::path elsewhere = mRoot / "elsewhere";
  const fs::path target = elsewhere / "scale.txt";
  struct Case
  {
    const char* name;
    fs::path link; // what the file's link holds
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute", target, true},
      {"relative", "../../../elsewhere/scale.txt", true},
      {"link to a link", elsewhere / "second-link", true},
      {"target not made yet", target, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(elsewhere, ignored);
    fs::remove(File(), ignored);
    fs::create_directories(elsewhere);
    fs::create_directories(File().parent_path());
    if (c.targetExists)
    {
      std::ofstream(target) << "1.0000\n";
      fs::permissions(target, fs::perms(0600));
    }
    fs::create_symlink(c.link, File());
    fs::create_symlink(target, elsewhere / "second-link");

    ASSERT_TRUE(SaveDisplayScale("Quorvel", 2.5f));
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), c.link);
    EXPECT_TRUE(fs::is_symlink(elsewhere / "second-link"));
    EXPECT_EQ(Read(), "2.5000\n"); // through the link
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(c.targetExists ? 0600 : 0644));
    float scale = 0.f;
    ASSERT_TRUE(LoadDisplayScale("Quorvel", scale));
    EXPECT_FLOAT_EQ(scale, 2.5f);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 2); // target and link
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
  }

  // A loop of links has no file to write.
  fs::remove(File());
  fs::create_symlink(File(), File());
  EXPECT_FALSE(SaveDisplayScale("Quorvel", 2.f));
  EXPECT_TRUE(fs::is_symlink(File()));
}

// A file without write permission, or a link to one, is not replaced: the save reports
// failure and the file keeps its value and its permissions. The tests run as root too,
// whom the permission bits alone would not stop.
TEST_F(DisplayScalePrefs, AReadOnlyFileIsLeftAsItIs)
{
  const fs::path readOnly = mRoot / "read-only.txt";
  std::ofstream(readOnly) << "1.5000\n";
  fs::permissions(readOnly, fs::perms(0444));
  Write("1.5000\n");
  fs::permissions(File(), fs::perms(0444));

  for (bool throughLink : {false, true})
  {
    SCOPED_TRACE(throughLink ? "a link to a read-only file" : "a read-only file");
    if (throughLink)
    {
      fs::remove(File());
      fs::create_symlink(readOnly, File());
    }
    EXPECT_FALSE(SaveDisplayScale("Quorvel", 2.f));
    EXPECT_EQ(Read(), "1.5000\n");
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
  }
  EXPECT_TRUE(fs::is_symlink(File()));

  // Writable again, it is replaced as usual.
  fs::permissions(readOnly, fs::perms(0644));
  EXPECT_TRUE(SaveDisplayScale("Quorvel", 2.f));
  EXPECT_EQ(Read(), "2.0000\n");
}

// A socket bound at the path, as a program listening there would leave it; -1 when none
// could be.
int BindSocketAt(const fs::path& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path)
    return -1;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
  {
    close(fd);
    return -1;
  }
  return fd;
}

// The kind of thing a path names, as the failure messages show it.
std::string KindOf(fs::file_type type)
{
  switch (type)
  {
    case fs::file_type::not_found: return "nothing";
    case fs::file_type::regular: return "a file";
    case fs::file_type::directory: return "a folder";
    case fs::file_type::symlink: return "a link";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    default: return "something else";
  }
}

// Loads on a thread of its own, which a FIFO could hold in its open until a writer came.
// Should the load not return within the usual patience, the test becomes that writer so
// that it can, and the load counts as having waited.
bool LoadReturns(const fs::path& fifo, bool& loaded, float& scale)
{
  std::atomic<bool> done{false};
  std::thread loader([&] {
    loaded = LoadDisplayScale("Quorvel", scale);
    done = true;
  });
  const bool returned = WaitFor([&] { return done.load(); });
  // Opened without waiting, again and again: the load may take its turn in between.
  while (!done && !fifo.empty())
  {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
      close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  loader.join();
  return returned;
}

// What may stand at the path and is no file, itself or at the end of a link: the load
// answers false without waiting for a writer or a device, and the save answers false and
// leaves the thing in place, of its own kind, with no temporary beside it.
TEST_F(DisplayScalePrefs, NothingButAFileIsReadOrReplaced)
{
  const fs::path elsewhere = mRoot / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(File().parent_path());
  const fs::path fifo = elsewhere / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A save that replaced a link's target would, as root, rename a file over /dev/null
  // itself: where /dev may be written to, the link goes to a null device of the test's
  // own instead.
  fs::path nullDevice = "/dev/null";
  if (access("/dev", W_OK) == 0)
  {
    nullDevice = elsewhere / "null";
    if (mknod(nullDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      nullDevice.clear();
  }
  int socketFd = -1;

  struct Case
  {
    const char* name;
    std::function<bool()> make;
    fs::path fifo; // a FIFO the load would open, to be freed should it wait
  };
  std::vector<Case> cases = {
      {"a FIFO", [&] { return mkfifo(File().c_str(), 0644) == 0; }, File()},
      {"a link to a FIFO", [&] { return symlink(fifo.c_str(), File().c_str()) == 0; }, fifo},
      {"a socket", [&] { return (socketFd = BindSocketAt(File())) >= 0; }, {}},
  };
  if (!nullDevice.empty())
    cases.push_back({"a link to a null device", [&] { return symlink(nullDevice.c_str(), File().c_str()) == 0; }, {}});
  else
    std::printf("no null device of the test's own could be made: a link to one is not tried\n");
  const auto besideTheFifo = std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator());

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(File(), ignored);
    if (socketFd >= 0)
      close(socketFd);
    socketFd = -1;
    ASSERT_TRUE(c.make());
    const std::string kind = KindOf(fs::symlink_status(File()).type());
    const std::string target = KindOf(fs::status(File()).type());
    ASSERT_NE(target, "a file");

    bool loaded = true;
    float scale = 7.f;
    EXPECT_TRUE(LoadReturns(c.fifo, loaded, scale)) << "the load waited";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(scale, 7.f);

    EXPECT_FALSE(SaveDisplayScale("Quorvel", 2.f));
    EXPECT_EQ(KindOf(fs::symlink_status(File()).type()), kind);
    EXPECT_EQ(KindOf(fs::status(File()).type()), target);
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), besideTheFifo);
  }
  if (socketFd >= 0)
    close(socketFd);
}

TEST_F(DisplayScalePrefs, ACommaDecimalLocaleReadsAndWritesTheSameFile)
{
  // The locale is built into the test's folder, so the machine needs none installed.
  const fs::path locales = mRoot / "locales";
  fs::create_directories(locales);
  const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0)
    GTEST_SKIP() << "no de_DE locale source to build from";
  Keep("LOCPATH");
  setenv("LOCPATH", locales.c_str(), 1);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "the de_DE.UTF-8 locale cannot be loaded";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");

  ASSERT_TRUE(SaveDisplayScale("Quorvel", 1.75f));
  EXPECT_EQ(Read(), "1.7500\n");
  float scale = 0.f;
  ASSERT_TRUE(LoadDisplayScale("Quorvel", scale));
  EXPECT_FLOAT_EQ(scale, 1.75f);
}

TEST_F(DisplayScalePrefs, WithoutAnyHomeThereIsNoFile)
{
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "", 1);
  // The user database's home is used then; it is not the temporary one.
  EXPECT_NE(GetPreferencesDirectory().rfind(mRoot.string(), 0), 0u);
}

} // namespace
