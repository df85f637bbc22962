#pragma once
// Shows the editor's drawn image on its GL context: the image lives in one texture whose
// changed rows are uploaded after each frame, and the frame is a single textured quad
// over the whole window. The GL entry points come from the system GL library at run
// time, so nothing here needs a GL header. Every call needs the context current on the
// calling thread (the window lock held).

#include <cstdint>
#include <memory>

namespace iplug::linux_window
{

// A 32-bit image in memory, B, G, R, A bytes per pixel (Cairo's ARGB32 on x86-64).
struct ImageView
{
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0; // bytes per row
};

class GLTexturePresenter
{
public:
  GLTexturePresenter();
  ~GLTexturePresenter();
  GLTexturePresenter(const GLTexturePresenter&) = delete;
  GLTexturePresenter& operator=(const GLTexturePresenter&) = delete;

  // Loads the entry points from "libGL.so.1", else "libGL.so", through
  // glXGetProcAddressARB. False when the library or an entry point is missing.
  bool Load();
  bool IsLoaded() const { return mLoaded; }

  // Uploads rows [firstRow, endRow) of image (the whole image when the texture is new or
  // the image's size changed) and draws the texture over a viewport of the given size.
  void Present(const ImageView& image, int firstRow, int endRow, int viewportWidth, int viewportHeight);

  // Fills a viewport of the given size with black.
  void Clear(int viewportWidth, int viewportHeight);

  // Deletes the texture; the next Present uploads the whole image again.
  void ReleaseTexture();

  // Forgets the entry points and lets the library go. The texture must be released, or
  // its context destroyed, first.
  void Unload();

private:
  struct Api;

  std::unique_ptr<Api> mApi;
  void* mLibrary = nullptr;
  bool mLoaded = false;
  unsigned mTexture = 0;
  int mTextureWidth = 0;
  int mTextureHeight = 0;
};

} // namespace iplug::linux_window
