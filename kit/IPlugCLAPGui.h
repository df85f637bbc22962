// The wrapper's gui part: the editor embedded in a window the host supplies through
// the X11 window API ("x11"), never floating. The editor window is built when the host
// hands over its parent (set_parent) and torn down by hide; show builds a new one at the
// size and scale the last one had. Sizes travel both ways, in window pixels:
// - a size the host imposes (set_size) becomes the editor's exact-fit resize, or waits
//   until a window exists and is applied when it opens;
// - a size the editor takes by itself (corner drag, snap, scale change, opening at a
//   remembered scale) goes to the host's request_resize, and the host's echo of it from
//   inside that call changes nothing.
//
// Threads: the host calls every gui operation on its main thread; EditorResize also
// comes from the editor's display thread (corner drag, window lock held). The fields
// below are kept under mMutex, which is never held across a call into the editor
// delegate (closing an editor joins its display thread, which may be waiting for it)
// nor into the host: get_size answers while the host takes its time over a
// request_resize, and the host's echo of the request, from whichever thread, finds the
// size it echoes already taken.
#pragma once

#include "clap/clap.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace iplug
{

namespace igraphics
{
class IGEditorDelegate;
}

class IPlugCLAPGui
{
public:
  // Asks the host for a new window size; false when the host refused it. Any thread.
  using RequestResizeFunc = std::function<bool(uint32_t width, uint32_t height)>;

  IPlugCLAPGui(igraphics::IGEditorDelegate& editor, bool hasUI, bool hostCanResize, int width, int height,
               RequestResizeFunc requestResize);

  // -- The host's calls (main thread)
  bool IsApiSupported(const char* api, bool isFloating) const;
  bool Create(const char* api, bool isFloating);
  void Destroy();
  // A positive finite scale: kept for every editor opened from now on and applied to
  // an open one. Refused otherwise.
  bool SetScale(double scale);
  bool Show();
  bool Hide();
  bool GetSize(uint32_t* width, uint32_t* height) const;
  bool CanResize() const { return mHasUI && mHostCanResize; }
  bool AdjustSize(uint32_t* width, uint32_t* height) const;
  bool SetSize(uint32_t width, uint32_t height);
  bool SetParent(const clap_window_t* window);

  // Attaches the parent (an X window id) and opens the editor in it; forgets the parent
  // when the window fails to open. Main thread.
  bool WindowAttach(void* parent);

  // The editor asks for a new window size (main or display thread); false when the host
  // refused it, and the editor then keeps the host's size.
  bool EditorResize(int width, int height);

  bool IsWindowOpen() const;

private:
  bool OpenGUIWindow();
  // The editor's exact fit into a window size the host gave.
  void FitToHostSize(uint32_t width, uint32_t height);

  igraphics::IGEditorDelegate& mEditor;
  const bool mHasUI;
  const bool mHostCanResize;
  const RequestResizeFunc mRequestResize;

  mutable std::recursive_mutex mMutex;
  void* mGUIParentWindow = nullptr;
  bool mGUIWindowOpen = false;
  bool mGUISizePending = false;
  bool mGUIResizingFromPlugin = false;
  uint32_t mPendingGUIWidth = 0;
  uint32_t mPendingGUIHeight = 0;
  // The host refused a size the editor asked for since this was last cleared.
  bool mSizeRefused = false;
  // The panel's size at screen and draw scale 1.
  const int mPanelWidth;
  const int mPanelHeight;
  // The size last agreed with the host; while no window is open, the size the next
  // editor takes.
  uint32_t mEditorWidth;
  uint32_t mEditorHeight;
};

} // namespace iplug
