// Module and resource paths. The module-path answers are checked through a probe module
// copied into each layout of a temporary tree and loaded in a child process, so what the
// loader reports is really the copy's file. The folder rules and the per-user folders are
// checked directly.

#include "IPlugPaths.h"
#include "platform/linux/IPlugPathsLinux.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using iplug::linux_paths::CLAPResourcePathFromModule;
using iplug::linux_paths::FindResource;
using iplug::linux_paths::VST3ResourcePathFromModule;

// ---------------------------------------------------------------------------------------
// Folder rules

TEST(LinuxPaths, ResourcesFolderOfAModuleFile)
{
  // Each case is a module file and the resources folder that the VST3 and the CLAP rule derive
  // from it, with "" meaning no folder. Only an exact ".clap" extension gives a CLAP folder, and
  // only the last extension is replaced: "Quorvel.beta.clap" gives "Quorvel.beta.resources/". The
  // VST3 rule needs ".vst3", then "Contents", then a folder with a non-empty name before a final
  // "-linux", so ".VST3", "contents", "-linux" and "x86_64-linuxx" all give "".
  struct Case
  {
    const char* module;
    const char* vst3;
    const char* clap;
  };
  const Case cases[] = {
      {"/home/u/.clap/Quorvel.clap", "", "/home/u/.clap/Quorvel.resources/"},
      {"/home/u/.clap/Quorvel.beta.clap", "", "/home/u/.clap/Quorvel.beta.resources/"},
      {"/Quorvel.clap", "", "/Quorvel.resources/"},
      {"/m/Quorvel.CLAP", "", ""},
      {"/m/Quorvel", "", ""},
      {"/a/x.vst3/Contents/x86_64-linux/Quorvel.clap", "/a/x.vst3/Contents/Resources/",
       "/a/x.vst3/Contents/x86_64-linux/Quorvel.resources/"},
      {"/a/x.vst3/Contents/a-linux/Quorvel.so", "/a/x.vst3/Contents/Resources/", ""},
      {"/a/x.vst3/contents/x86_64-linux/Quorvel.clap", "", "/a/x.vst3/contents/x86_64-linux/Quorvel.resources/"},
      {"/a/x.VST3/Contents/x86_64-linux/Quorvel.clap", "", "/a/x.VST3/Contents/x86_64-linux/Quorvel.resources/"},
      {"/a/x.vst3/Contents/-linux/Quorvel.clap", "", "/a/x.vst3/Contents/-linux/Quorvel.resources/"},
      {"/a/x.vst3/Contents/x86_64-linuxx/Quorvel.clap", "", "/a/x.vst3/Contents/x86_64-linuxx/Quorvel.resources/"},
  };
  // Streaming the module into each expectation names the failing case, because the loop itself
  // reports no index.
  for (const auto& c : cases)
  {
    EXPECT_EQ(VST3ResourcePathFromModule(c.module), c.vst3) << c.module;
    EXPECT_EQ(CLAPResourcePathFromModule(c.module), c.clap) << c.module;
  }
}

// A temporary folder, canonical so that expected paths compare with resolved ones.
class TempTree
{
public:
  // mkdtemp rewrites the XXXXX in place, hence pattern.data(). The canonical form resolves a
  // temporary folder reached through symlinks, so tree paths compare equal to the resolved paths
  // the code under test returns.
  TempTree()
  {
    std::string pattern = (fs::temp_directory_path() / "quorvel-paths-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("mkdtemp failed");
    mRoot = fs::canonical(pattern);
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  ~TempTree()
  {
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  const fs::path& Root() const { return mRoot; }

  // A relative path ending with "/" makes a folder, any other an empty file.
  void Make(const std::string& relative) const
  {
    const fs::path path = mRoot / relative;
    // create_directories returns a bool, and the cast lets this void function return straight
    // after making the folder.
    if (relative.ends_with("/"))
      return (void)fs::create_directories(path);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  // The target is stored as given, so callers pass absolute targets (Expand with the real root).
  // Otherwise the link would be read relative to its own folder.
  void Link(const std::string& relative, const fs::path& target) const
  {
    fs::create_directories((mRoot / relative).parent_path());
    fs::create_symlink(target, mRoot / relative);
  }

private:
  fs::path mRoot;
};

TEST(LinuxPaths, FindResourceAcceptsOnlyRegularFilesInsideTheFolder)
{
  TempTree tree;
  for (const char* file : {"res/bg.png", "res/sub/bg.png", "res/dir.png/", "x.png"})
    tree.Make(file);
  const std::string res = (tree.Root() / "res").string();

  struct Case
  {
    const char* name;
    std::string found;
  };
  // A name is found only if it resolves to a regular file below the folder. "../x.png" exists but
  // lies outside, "dir.png" is a folder, and "" names the folder itself, so all three give "".
  // "./sub//bg.png" comes back normalized to res/sub/bg.png.
  const Case cases[] = {
      {"bg.png", res + "/bg.png"},
      {"./sub//bg.png", res + "/sub/bg.png"},
      {"sub/../bg.png", res + "/bg.png"},
      {"../x.png", ""},
      {"sub/../../x.png", ""},
      {"dir.png", ""},
      {"missing.png", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindResource(res, c.name), c.found) << '"' << c.name << '"';
  // Trailing slashes on the folder are tolerated, and the answer still joins with a single "/".
  EXPECT_EQ(FindResource(res + "//", "bg.png"), res + "/bg.png");
  EXPECT_EQ(FindResource(res, res + "/bg.png"), "") << "absolute names are not looked up in a folder";
}

// ---------------------------------------------------------------------------------------
// The module's own paths, through the probe module in child processes

struct Probe
{
  const char* query; // "plugin", "bundle", "locate" or "locate-null"
  const char* name;  // resource name for "locate"; "@" stands for the tree's root
  int code;          // lookup code; 0 for folder queries
  const char* text;  // expected answer, "@" standing for the tree's root
};

struct Layout
{
  // The label names the test instance and is what PrintTo prints, so each label must be unique and
  // usable as a test name.
  const char* label;
  std::vector<const char*> entries;                       // TempTree::Make paths
  std::vector<std::pair<const char*, const char*>> links; // link -> target, both in the tree
  const char* module;                                     // where the probe is copied
  const char* load;                                       // what the child loads
  const char* cwd;                                        // the child's working directory
  bool chroot;                                            // the tree becomes the child's "/"
  std::vector<Probe> probes;
};

// Without this, gtest would print the parameter as raw bytes in failure messages.
void PrintTo(const Layout& layout, std::ostream* out)
{
  *out << layout.label;
}

// In a chrooted child the tree's root is "/" itself.
std::string Expand(const char* text, const std::string& root)
{
  // Only the first "@" is replaced. With root "/tmp/t", "@/work" becomes "/tmp/t/work". With root
  // "" in a chrooted child it becomes "/work", and text without "@" is returned unchanged.
  std::string out(text);
  if (const auto at = out.find('@'); at != std::string::npos)
    out.replace(at, 1, root);
  return out;
}

struct Answer
{
  int code;
  std::string text;
};

// A status reserved for a failed chroot lets the parent skip instead of failing. Statuses 4 to 7
// mark a failed chdir, dlopen, dlsym and write.
constexpr int kChildNoChroot = 3;

// Loads `load` in a forked child (after chroot/chdir) and runs every probe there; answers
// nothing when the child could not chroot (not privileged).
std::optional<std::vector<Answer>> RunInChild(const Layout& layout, const TempTree& tree)
{
  // In a chrooted child the tree is "/", so "@" must expand to nothing there. This root serves
  // only the child; links are made outside with the real root.
  const std::string root = layout.chroot ? std::string() : tree.Root().string();
  int fds[2];
  if (pipe(fds) != 0)
    throw std::runtime_error("pipe failed");

  // Forking confines chroot, chdir and the loaded copy to the child, so each layout loads its own
  // copy in a fresh process.
  const pid_t pid = fork();
  if (pid == 0)
  {
    close(fds[0]);
    // chdir("/") after chroot moves the working directory inside the new root.
    if (layout.chroot && (chroot(tree.Root().c_str()) != 0 || chdir("/") != 0))
      _exit(kChildNoChroot);
    const std::string cwd = Expand(layout.cwd, root);
    if (chdir(cwd.empty() ? "/" : cwd.c_str()) != 0)
      _exit(4);
    // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here with status 5
    // rather than during a probe.
    void* module = dlopen(Expand(layout.load, root).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
      _exit(5);
    using ProbeFn = int (*)(const char*, const char*, char*, size_t);
    const auto probe = reinterpret_cast<ProbeFn>(dlsym(module, "QuorvelPathsProbe"));
    if (!probe)
      _exit(6);
    std::string report;
    for (const Probe& p : layout.probes)
    {
      // The probe truncates to sizeof(text) - 1 and terminates, so a longer answer is cut rather
      // than overflowing.
      char text[8192];
      const int code = probe(p.query, Expand(p.name, root).c_str(), text, sizeof(text));
      // One line per probe, code then tab then text. The parser splits at the first tab, so the
      // text may hold tabs but not newlines.
      report += std::to_string(code) + '\t' + text + '\n';
    }
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process,
    // so nothing of the parent's runs twice.
    const bool written = write(fds[1], report.data(), report.size()) == ssize_t(report.size());
    _exit(written ? 0 : 7);
  }

  // The parent must drop its write end, or read would never see end of file after the child exits.
  close(fds[1]);
  std::string report;
  char chunk[4096];
  // The pipe is drained before waitpid, so a report larger than the pipe buffer cannot block the
  // child while the parent waits for it.
  for (ssize_t n; (n = read(fds[0], chunk, sizeof(chunk))) > 0;)
    report.append(chunk, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildNoChroot)
    return std::nullopt;
  // A signal death or any status but 0 or kChildNoChroot aborts the layout with the raw wait
  // status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("probe child failed with status " + std::to_string(status));

  std::vector<Answer> answers;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
  {
    const auto tab = line.find('\t');
    // The code is the text before the tab, and the answer is everything after it, empty when the
    // line ends at the tab.
    answers.push_back({std::stoi(line.substr(0, tab)), line.substr(tab + 1)});
  }
  return answers;
}

class ModuleLayout : public testing::TestWithParam<Layout>
{};

TEST_P(ModuleLayout, AnswersFromTheModulesOwnFile)
{
  const Layout& layout = GetParam();
  TempTree tree;
  for (const char* entry : layout.entries)
    tree.Make(entry);
  // Entries come first, then the module copy, then the links, so a link may point at the copied
  // module, as SymlinkedModule does. copy_file throws if the module path already exists, so it
  // must not also be an entry.
  fs::create_directories((tree.Root() / layout.module).parent_path());
  fs::copy_file(QUORVEL_PATHS_PROBE, tree.Root() / layout.module);
  for (const auto& [link, target] : layout.links)
    tree.Link(link, Expand(target, tree.Root().string()));

  const auto answers = RunInChild(layout, tree);
  // Only the chroot layout can end here; the other layouts never return nullopt.
  if (!answers)
    GTEST_SKIP() << "chroot needs privileges";
  // Checked before indexing, since a short report would otherwise read past the answers.
  ASSERT_EQ(answers->size(), layout.probes.size());
  const std::string root = layout.chroot ? std::string() : tree.Root().string();
  for (size_t i = 0; i < answers->size(); ++i)
  {
    const Probe& p = layout.probes[i];
    SCOPED_TRACE(std::string(p.query) + " \"" + p.name + '"');
    EXPECT_EQ((*answers)[i].code, p.code);
    EXPECT_EQ((*answers)[i].text, Expand(p.text, root));
  }
}

// In SymlinkedModule the child loads the link in home/.clap, yet every answer names opt/q, the
// folder of the file the link resolves to. In PlainFolder, "dir.png" is a folder in the resources
// folder, so the lookup continues to the working directory's file.
const Layout kLayouts[] = {
    {"PlainFolder",
     {"home/.clap/Quorvel.resources/bg.png", "home/.clap/Quorvel.resources/sub/bg.png",
      "home/.clap/Quorvel.resources/dir.png/", "home/.clap/Quorvel.resources/real/target.png", "home/.clap/x.png",
      "work/x.png", "work/here/dir.png", "work/here/cwdonly.png", "abs/font.ttf"},
     {{"home/.clap/Quorvel.resources/link.png", "@/home/.clap/Quorvel.resources/real/target.png"}},
     "home/.clap/Quorvel.clap",
     "@/home/.clap/Quorvel.clap",
     "@/work/here",
     false,
     {
         {"plugin", "", 0, "@/home/.clap/"},
         {"bundle", "", 0, "@/home/.clap/Quorvel.resources/"},
         {"locate", "bg.png", 1, "@/home/.clap/Quorvel.resources/bg.png"},
         {"locate", "sub/../bg.png", 1, "@/home/.clap/Quorvel.resources/bg.png"},
         {"locate", "sub/bg.png", 1, "@/home/.clap/Quorvel.resources/sub/bg.png"},
         {"locate", "link.png", 1, "@/home/.clap/Quorvel.resources/link.png"},
         // ../x.png exists above the resources folder and above the working directory alike
         {"locate", "../x.png", 0, ""},
         {"locate", "@/abs//./font.ttf", 1, "@/abs/font.ttf"},
         {"locate", "@/abs/missing.ttf", 0, ""},
         // a folder named like the file is passed over for the file in the working directory
         {"locate", "dir.png", 1, "@/work/here/dir.png"},
         {"locate", "./cwdonly.png", 1, "@/work/here/cwdonly.png"},
         {"locate", "sub", 0, ""},
         {"locate", "", 0, ""},
         {"locate-null", "", 0, ""},
     }},
    {"SymlinkedModule",
     {"opt/q/Quorvel.resources/bg.png", "home/.clap/Quorvel.resources/bg.png", "work/"},
     {{"home/.clap/Quorvel.clap", "@/opt/q/Quorvel.clap"}},
     "opt/q/Quorvel.clap",
     "@/home/.clap/Quorvel.clap",
     "@/work",
     false,
     {
         {"plugin", "", 0, "@/opt/q/"},
         {"bundle", "", 0, "@/opt/q/Quorvel.resources/"},
         {"locate", "bg.png", 1, "@/opt/q/Quorvel.resources/bg.png"},
     }},
    {"Vst3Bundle",
     {"x.vst3/Contents/Resources/bg.png", "x.vst3/Contents/x86_64-linux/Quorvel.resources/bg.png", "work/"},
     {},
     "x.vst3/Contents/x86_64-linux/Quorvel.clap",
     "@/x.vst3/Contents/x86_64-linux/Quorvel.clap",
     "@/work",
     false,
     {
         {"plugin", "", 0, "@/x.vst3/Contents/x86_64-linux/"},
         {"bundle", "", 0, "@/x.vst3/Contents/Resources/"},
         {"locate", "bg.png", 1, "@/x.vst3/Contents/Resources/bg.png"},
     }},
    {"RootFolder",
     {"Quorvel.resources/bg.png"},
     {},
     "Quorvel.clap",
     "/Quorvel.clap",
     "/",
     true,
     {
         {"plugin", "", 0, "/"},
         {"bundle", "", 0, "/Quorvel.resources/"},
         {"locate", "bg.png", 1, "/Quorvel.resources/bg.png"},
     }},
    // Without the exact ".clap" extension there is no resources folder: the lookup falls
    // through to the working directory.
    {"UpperCaseExtension",
     {"m/Quorvel.resources/bg.png", "work/bg.png"},
     {},
     "m/Quorvel.CLAP",
     "@/m/Quorvel.CLAP",
     "@/work",
     false,
     {
         {"plugin", "", 0, "@/m/"},
         {"bundle", "", 0, ""},
         {"locate", "bg.png", 1, "@/work/bg.png"},
     }},
    {"NoExtension",
     {"m/Quorvel.resources/bg.png", "work/bg.png"},
     {},
     "m/Quorvel",
     "@/m/Quorvel",
     "@/work",
     false,
     {
         {"plugin", "", 0, "@/m/"},
         {"bundle", "", 0, ""},
         {"locate", "bg.png", 1, "@/work/bg.png"},
         {"locate", "missing.png", 0, ""},
     }},
};

// The empty prefix and the label-based name generator give instance names like
// ModuleLayout/PlainFolder.
INSTANTIATE_TEST_SUITE_P(, ModuleLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------
// Per-user folders

// Sets the variables a test names and restores every one it touched.
class Environment : public testing::Test
{
protected:
  // Each variable a test touched gets its original value back, or is unset if it had none.
  ~Environment() override
  {
    for (const auto& [name, value] : mSaved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

  void Set(const char* name, const char* value)
  {
    // Only the first Set of a name records the original, so later Sets in the same test do not
    // overwrite the value to restore.
    if (!mSaved.count(name))
    {
      const char* old = std::getenv(name);
      mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }

  // The result is preset to "stale", so a query that leaves the string untouched shows up as
  // "stale" instead of passing as an empty answer.
  template <typename Query>
  static std::string Ask(Query query)
  {
    WDL_String result;
    result.Set("stale");
    query(result);
    return result.Get();
  }

private:
  std::map<std::string, std::optional<std::string>> mSaved;
};

// The password database home, which the data-home fallback is expected to use when HOME is unset
// or relative; "" if the user has no entry.
std::string UserDatabaseHome()
{
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST_F(Environment, XdgFolderFromTheVariableThenTheHomeFolder)
{
  const auto dataHome = [](WDL_String& s) { iplug::AppSupportPath(s, false); };
  const std::string databaseHome = UserDatabaseHome();
  // The fallback cases would compare against a meaningless path without a database home.
  ASSERT_FALSE(databaseHome.empty());

  struct Case
  {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // Trailing slashes are trimmed ("/x/y///" to "/x/y") but "/" stays "/". A relative or empty
  // XDG_DATA_HOME falls back to HOME/.local/share. If HOME is also unset or relative, the database
  // home is used instead.
  const Case cases[] = {
      {"/x/y///", "/home/u", "/x/y"},
      {"/", "/home/u", "/"},
      {"relative/data", "/home/u", "/home/u/.local/share"},
      {"", "/home/u/", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {nullptr, nullptr, (fs::path(databaseHome) / ".local/share").lexically_normal().string()},
      {"relative", "relative-home", (fs::path(databaseHome) / ".local/share").lexically_normal().string()},
  };
  for (const auto& c : cases)
  {
    // Both variables are set in every case, so no case inherits the previous one's values.
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(Ask(dataHome), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                         << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

TEST_F(Environment, FoldersBelowTheXdgFolders)
{
  Set("HOME", "/home/u");
  Set("XDG_CONFIG_HOME", "/c/");
  Set("XDG_CACHE_HOME", nullptr);
  // The trailing "/" of XDG_CONFIG_HOME is dropped, and an empty name gives the config folder
  // itself. With XDG_CACHE_HOME unset, the cache path falls back to HOME/.cache.
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::INIPath(s, "Quorvel"); }), "/c/Quorvel");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::INIPath(s, ""); }), "/c");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::WebViewCachePath(s); }), "/home/u/.cache/iPlug2/WebViewCache");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::AppSupportPath(s, true); }), "/usr/share");
}

TEST_F(Environment, FoldersFromHome)
{
  const auto presets = [](const char* maker, bool system) {
    return Ask([&](WDL_String& s) { iplug::VST3PresetsPath(s, maker, "Quorvel", system); });
  };
  Set("HOME", "/home/u");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::UserHomePath(s); }), "/home/u");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::DesktopPath(s); }), "/home/u/Desktop");
  EXPECT_EQ(presets("Maker", false), "/home/u/.vst3/presets/Maker/Quorvel");
  EXPECT_EQ(presets("Maker", true), "/usr/share/vst3/presets/Maker/Quorvel");
  EXPECT_EQ(presets("", true), "");

  // A relative HOME gives "" for every HOME-based folder here, with no fallback to the database
  // home.
  Set("HOME", "relative");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::UserHomePath(s); }), "");
  EXPECT_EQ(Ask([](WDL_String& s) { iplug::DesktopPath(s); }), "");
  EXPECT_EQ(presets("Maker", false), "");
}

TEST(Paths, HostPathIsTheExecutablesFolder)
{
  WDL_String result;
  iplug::HostPath(result, nullptr);
  // /proc/self/exe is resolved through its symlink, and the expected answer ends with "/".
  EXPECT_EQ(result.Get(), fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

// ---------------------------------------------------------------------------------------
// The build's resources folder beside the module

TEST(Paths, BuildPlacesTheFontInTheResourcesFolder)
{
  const fs::path font = fs::path(QUORVEL_BUILD_DIR) / "Quorvel.resources" / "Roboto-Regular.ttf";
  ASSERT_TRUE(fs::is_regular_file(font)) << font;
  // The size bound shows that a real font file was placed, not just some file with that name.
  EXPECT_GT(fs::file_size(font), 100'000u);
}

} // namespace
