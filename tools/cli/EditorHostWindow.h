// The command-line host's own top-level X window, in which it embeds a plug-in's editor
// as a DAW does. Main thread only: the window, its events and the screenshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel::cli
{

class EditorHostWindow
{
public:
  EditorHostWindow();
  ~EditorHostWindow();
  EditorHostWindow(const EditorHostWindow&) = delete;
  EditorHostWindow& operator=(const EditorHostWindow&) = delete;

  // Connects to $DISPLAY and makes a mapped window of the size, titled title.
  bool Open(uint32_t width, uint32_t height, const char* title, std::string& why);
  unsigned long Id() const;

  // Resizes the window; the resulting size arrives later as an event.
  void Resize(uint32_t width, uint32_t height);

  struct Events
  {
    bool closed = false;  // the user closed the window
    bool resized = false; // the window has a new size: width x height
    uint32_t width = 0;
    uint32_t height = 0;
  };
  // Drains the window's pending events.
  Events Poll();

  uint32_t Width() const;
  uint32_t Height() const;

  // What the window shows, editor included, as an RGB PNG file.
  bool Screenshot(const std::string& path, std::string& why);

private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

} // namespace quorvel::cli
