// The display-scale preference file in temporary HOME and XDG_CONFIG_HOME folders: where
// it lives, what is read back, what is refused, and that a write either replaces the
// file whole or leaves the old one, in any numeric locale.
#include "editor/DisplayScalePrefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
