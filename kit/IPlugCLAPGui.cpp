#include "IPlugCLAPGui.h"

#include "IGEditorDelegate.h"
#include "igraphics/IGraphics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace iplug
{

IPlugCLAPGui::IPlugCLAPGui(igraphics::IGEditorDelegate& editor, bool hasUI, bool hostCanResize, int width, int height,
                           RequestResizeFunc requestResize)
  : mEditor(editor),
    mHasUI(hasUI),
    mHostCanResize(hostCanResize),
    mRequestResize(std::move(requestResize)),
    mPanelWidth(std::max(width, 0)),
    mPanelHeight(std::max(height, 0)),
    mEditorWidth(static_cast<uint32_t>(mPanelWidth)),
    mEditorHeight(static_cast<uint32_t>(mPanelHeight))
{}

bool IPlugCLAPGui::IsApiSupported(const char* api, bool isFloating) const
{
  return api && !isFloating && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool IPlugCLAPGui::Create(const char* api, bool isFloating)
{
  // Nothing is made here: the window is built when the host hands over its parent.
  return mHasUI && IsApiSupported(api, isFloating);
}

void IPlugCLAPGui::Destroy()
{
  mEditor.CloseWindow();
  std::lock_guard lock(mMutex);
  mGUIParentWindow = nullptr;
  mGUIWindowOpen = false;
  mGUISizePending = false;
}

bool IPlugCLAPGui::SetScale(double scale)
{
  // The scale divides window sizes, and no screen packs more than four device
  // pixels into a logical one: a larger factor would only make a window no
  // screen shows and no memory holds.
  if (!mHasUI || !std::isfinite(scale) || !(scale > 0.0) || scale > igraphics::IGraphics::kMaxScreenScale)
    return false;
  {
    std::lock_guard lock(mMutex);
    mSizeRefused = false;
  }
  mEditor.SetScreenScale(static_cast<float>(scale));
  bool refit = false;
  uint32_t width = 0;
  uint32_t height = 0;
  {
    std::lock_guard lock(mMutex);
    if (mGUIWindowOpen)
    {
      // The host refused the window the new scale asked for: the editor fits itself
      // into the size the host gave it instead.
      refit = std::exchange(mSizeRefused, false);
      width = mEditorWidth;
      height = mEditorHeight;
    }
    else if (!mGUISizePending)
    {
      // So that get_size answers the size the next editor will open at.
      int w = 0;
      int h = 0;
      mEditor.GetNextWindowSize(mPanelWidth, mPanelHeight, w, h);
      mEditorWidth = static_cast<uint32_t>(w);
      mEditorHeight = static_cast<uint32_t>(h);
    }
  }
  if (refit)
    FitToHostSize(width, height);
  return true;
}

void IPlugCLAPGui::FitToHostSize(uint32_t width, uint32_t height)
{
  mEditor.OnParentWindowResize(static_cast<int>(std::min<uint32_t>(width, INT_MAX)),
                               static_cast<int>(std::min<uint32_t>(height, INT_MAX)));
}

bool IPlugCLAPGui::Show()
{
  {
    std::lock_guard lock(mMutex);
    if (!mHasUI || !mGUIParentWindow)
      return false;
    if (mGUIWindowOpen)
      return true;
  }
  return OpenGUIWindow();
}

bool IPlugCLAPGui::Hide()
{
  if (!mHasUI)
    return false;
  mEditor.CloseWindow();
  std::lock_guard lock(mMutex);
  mGUIWindowOpen = false;
  return true;
}

bool IPlugCLAPGui::GetSize(uint32_t* width, uint32_t* height) const
{
  if (!mHasUI || !width || !height)
    return false;
  std::lock_guard lock(mMutex);
  *width = mEditorWidth;
  *height = mEditorHeight;
  return true;
}

bool IPlugCLAPGui::AdjustSize(uint32_t* width, uint32_t* height) const
{
  if (!mHasUI || !width || !height)
    return false;
  int w = static_cast<int>(std::min<uint32_t>(*width, INT_MAX));
  int h = static_cast<int>(std::min<uint32_t>(*height, INT_MAX));
  mEditor.ConstrainEditorResize(w, h);
  *width = static_cast<uint32_t>(std::max(w, 0));
  *height = static_cast<uint32_t>(std::max(h, 0));
  return true;
}

bool IPlugCLAPGui::SetSize(uint32_t width, uint32_t height)
{
  if (!mHasUI)
    return false;
  {
    std::lock_guard lock(mMutex);
    const bool same = width == mEditorWidth && height == mEditorHeight;
    // The host echoing the editor's own request from inside request_resize.
    if (mGUIResizingFromPlugin && same)
      return true;
    if (!mGUIWindowOpen)
    {
      mGUISizePending = true;
      mEditorWidth = mPendingGUIWidth = width;
      mEditorHeight = mPendingGUIHeight = height;
      return true;
    }
    if (same)
      return true;
    mEditorWidth = width;
    mEditorHeight = height;
  }
  FitToHostSize(width, height);
  return true;
}

bool IPlugCLAPGui::SetParent(const clap_window_t* window)
{
  if (!window || !IsApiSupported(window->api, false))
    return false;
  return WindowAttach(reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11)));
}

bool IPlugCLAPGui::WindowAttach(void* parent)
{
  if (!mHasUI || !parent)
    return false;
  {
    std::lock_guard lock(mMutex);
    mGUIParentWindow = parent;
  }
  const bool open = OpenGUIWindow();
  std::lock_guard lock(mMutex);
  if (!open)
    mGUIParentWindow = nullptr;
  return open;
}

bool IPlugCLAPGui::OpenGUIWindow()
{
  void* parent = nullptr;
  {
    std::lock_guard lock(mMutex);
    parent = mGUIParentWindow;
    mSizeRefused = false;
  }
  // Closes any editor, builds one at the remembered size and scale and maps it.
  const bool open = mEditor.OpenWindow(parent) != nullptr;
  bool fit = false;
  uint32_t width = 0;
  uint32_t height = 0;
  {
    std::lock_guard lock(mMutex);
    mGUIWindowOpen = open;
    // A pending host size, or the host's size when it refused the one the editor
    // opened at.
    fit = open && (mGUISizePending || mSizeRefused);
    if (open && mGUISizePending)
    {
      mEditorWidth = mPendingGUIWidth;
      mEditorHeight = mPendingGUIHeight;
    }
    mGUISizePending = mGUISizePending && !open;
    mSizeRefused = false;
    width = mEditorWidth;
    height = mEditorHeight;
  }
  if (fit)
    FitToHostSize(width, height);
  return open;
}

bool IPlugCLAPGui::EditorResize(int width, int height)
{
  uint32_t w = 0;
  uint32_t h = 0;
  uint32_t hostWidth = 0;
  uint32_t hostHeight = 0;
  {
    std::lock_guard lock(mMutex);
    // A pending host size wins over the editor's own while the window opens.
    if (!mGUIWindowOpen && mGUISizePending)
      return true;
    if (!mHasUI || width <= 0 || height <= 0)
      return true;
    w = static_cast<uint32_t>(width);
    h = static_cast<uint32_t>(height);
    if (w == mEditorWidth && h == mEditorHeight)
      return true;
    hostWidth = mEditorWidth;
    hostHeight = mEditorHeight;
    // Set before the host hears of it, so that its echo finds the size it echoes.
    mGUIResizingFromPlugin = true;
    mEditorWidth = w;
    mEditorHeight = h;
  }
  // Without the lock: a host may take its time to answer, from another thread too, while
  // its main thread asks for the size.
  const bool accepted = !mRequestResize || mRequestResize(w, h);
  std::lock_guard lock(mMutex);
  mGUIResizingFromPlugin = false;
  // A refusal is final: the editor stays at the host's size, unless the host set
  // another size meanwhile, which stands.
  if (!accepted && mEditorWidth == w && mEditorHeight == h)
  {
    mEditorWidth = hostWidth;
    mEditorHeight = hostHeight;
    mSizeRefused = true;
  }
  return accepted;
}

bool IPlugCLAPGui::IsWindowOpen() const
{
  std::lock_guard lock(mMutex);
  return mGUIWindowOpen;
}

} // namespace iplug
