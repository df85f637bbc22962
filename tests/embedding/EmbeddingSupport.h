// What the embedding tests share: a temporary preferences folder that the editor reads
// and writes instead of the user's, the host's side of the embedding, a top-level X
// window of the test's own with a look at the editor window inside it, and the calls
// that open the editor there.
#pragma once

#include "ParentWindow.h"
#include "clap/clap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// XDG_CONFIG_HOME pointed at a fresh folder for the object's life.
class PrefsFolder
{
public:
  PrefsFolder()
  {
    char pattern[] = "/tmp/quorvel-embedding-XXXXXX";
    mPath = mkdtemp(pattern);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old)
      mOld = old;
    setenv("XDG_CONFIG_HOME", mPath.c_str(), 1);
  }
  ~PrefsFolder()
  {
    mOld ? setenv("XDG_CONFIG_HOME", mOld->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  PrefsFolder(const PrefsFolder&) = delete;
  PrefsFolder& operator=(const PrefsFolder&) = delete;

  const std::string& Path() const { return mPath; }
  std::filesystem::path File() const
  {
    return std::filesystem::path(mPath) / "Brannholt Audio/Preferences/Quorvel-display-scale.txt";
  }

private:
  std::string mPath;
  std::optional<std::string> mOld;
};

// What a host does to open the plug-in's editor in its window: create, set_scale when a
// scale is given, set_parent, show; fails naming the first call the plug-in refuses.
inline ::testing::AssertionResult ShowEditorIn(const clap_plugin_gui_t& gui, const clap_plugin_t* p,
                                               unsigned long window, std::optional<double> scale = std::nullopt)
{
  if (!gui.create(p, CLAP_WINDOW_API_X11, false))
    return ::testing::AssertionFailure() << "create refused";
  if (scale && !gui.set_scale(p, *scale))
    return ::testing::AssertionFailure() << "set_scale refused";
  clap_window_t w{CLAP_WINDOW_API_X11, {}};
  w.x11 = window;
  if (!gui.set_parent(p, &w))
    return ::testing::AssertionFailure() << "set_parent refused";
  if (!gui.show(p))
    return ::testing::AssertionFailure() << "show refused";
  return ::testing::AssertionSuccess();
}
