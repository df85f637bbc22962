// Fixed-function GL is enough for one quad and is offered by every compatibility context
// that glXCreateContext gives, so no shader is compiled.

#include "GLTexturePresenter.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include <dlfcn.h>

namespace iplug::linux_window
{

namespace
{

using GLenum = unsigned;
using GLuint = unsigned;
using GLint = int;
using GLsizei = int;
using GLfloat = float;

constexpr GLenum kTexture2D = 0x0DE1;
constexpr GLenum kTextureMinFilter = 0x2801;
constexpr GLenum kTextureMagFilter = 0x2800;
constexpr GLenum kTextureWrapS = 0x2802;
constexpr GLenum kTextureWrapT = 0x2803;
constexpr GLint kNearest = 0x2600;
constexpr GLint kClampToEdge = 0x812F;
constexpr GLenum kRGBA8 = 0x8058;
constexpr GLenum kBGRA = 0x80E1;
constexpr GLenum kUnsignedByte = 0x1401;
constexpr GLenum kUnpackRowLength = 0x0CF2;
constexpr GLenum kUnpackAlignment = 0x0CF5;
constexpr GLenum kUnpackSkipRows = 0x0CF3;
constexpr GLenum kQuads = 0x0007;
constexpr GLenum kBlend = 0x0BE2;
constexpr GLenum kDepthTest = 0x0B71;
constexpr GLenum kProjection = 0x1701;
constexpr GLenum kModelView = 0x1700;
constexpr unsigned kColorBufferBit = 0x4000;

using ProcLoader = void* (*)(const unsigned char*);

} // namespace

// The GL entry points Load fills in. Unload resets them all to null through Api{}, and the struct
// sits behind a pointer so that the header needs no GL types.
struct GLTexturePresenter::Api
{
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*Enable)(GLenum);
  void (*Disable)(GLenum);
  void (*MatrixMode)(GLenum);
  void (*LoadIdentity)();
  void (*GenTextures)(GLsizei, GLuint*);
  void (*DeleteTextures)(GLsizei, const GLuint*);
  void (*BindTexture)(GLenum, GLuint);
  void (*TexParameteri)(GLenum, GLenum, GLint);
  void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
  void (*TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
  void (*PixelStorei)(GLenum, GLint);
  void (*Begin)(GLenum);
  void (*End)();
  void (*TexCoord2f)(GLfloat, GLfloat);
  void (*Vertex2f)(GLfloat, GLfloat);
  void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
  void (*Clear)(unsigned);
};

// Api is allocated here, at construction, so Load, Unload and the destructor can always
// dereference mApi, even before anything is loaded.
GLTexturePresenter::GLTexturePresenter()
  : mApi(std::make_unique<Api>())
{}

GLTexturePresenter::~GLTexturePresenter()
{
  // This only forgets the entry points and closes the library; the texture is not deleted here.
  Unload();
}

// Calling it again once loaded does nothing. Only glXGetProcAddressARB comes from dlsym; every
// other entry point is asked of it. If the loader or any entry point is missing, Unload clears the
// table, so a partial table is never used.
bool GLTexturePresenter::Load()
{
  if (mLoaded)
    return true;
  if (!mLibrary)
    mLibrary = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary)
    mLibrary = dlopen("libGL.so", RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary)
    return false;
  const auto loader = reinterpret_cast<ProcLoader>(dlsym(mLibrary, "glXGetProcAddressARB"));
  if (!loader)
  {
    Unload();
    return false;
  }

  bool complete = true;
  // Each result is cast to the field's own pointer type. Once any lookup gives null, complete
  // stays false, but the remaining names are still looked up.
  const auto resolve = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
        loader(reinterpret_cast<const unsigned char*>(name)));
    complete = complete && entry;
  };
  Api& api = *mApi;
  resolve(api.Viewport, "glViewport");
  resolve(api.Enable, "glEnable");
  resolve(api.Disable, "glDisable");
  resolve(api.MatrixMode, "glMatrixMode");
  resolve(api.LoadIdentity, "glLoadIdentity");
  resolve(api.GenTextures, "glGenTextures");
  resolve(api.DeleteTextures, "glDeleteTextures");
  resolve(api.BindTexture, "glBindTexture");
  resolve(api.TexParameteri, "glTexParameteri");
  resolve(api.TexImage2D, "glTexImage2D");
  resolve(api.TexSubImage2D, "glTexSubImage2D");
  resolve(api.PixelStorei, "glPixelStorei");
  resolve(api.Begin, "glBegin");
  resolve(api.End, "glEnd");
  resolve(api.TexCoord2f, "glTexCoord2f");
  resolve(api.Vertex2f, "glVertex2f");
  resolve(api.ClearColor, "glClearColor");
  resolve(api.Clear, "glClear");
  // After this Unload, mLoaded stays false, so Present and Clear return at once.
  if (!complete)
  {
    Unload();
    return false;
  }
  mLoaded = true;
  return true;
}

void GLTexturePresenter::Present(const ImageView& image, int firstRow, int endRow, int viewportWidth,
                                 int viewportHeight)
{
  // Nothing is uploaded or drawn for an empty image or before a successful Load.
  if (!mLoaded || !image.data || image.width <= 0 || image.height <= 0)
    return;
  const Api& gl = *mApi;

  // A new or resized texture gets fresh storage with undefined contents, so the requested band is
  // widened to the whole image. For example, if the image grows from 400x300 to 800x600, rows 0 to
  // 600 are uploaded whatever rows were asked for.
  if (!mTexture || mTextureWidth != image.width || mTextureHeight != image.height)
  {
    if (!mTexture)
      gl.GenTextures(1, &mTexture);
    gl.BindTexture(kTexture2D, mTexture);
    gl.TexParameteri(kTexture2D, kTextureMinFilter, kNearest);
    gl.TexParameteri(kTexture2D, kTextureMagFilter, kNearest);
    gl.TexParameteri(kTexture2D, kTextureWrapS, kClampToEdge);
    gl.TexParameteri(kTexture2D, kTextureWrapT, kClampToEdge);
    gl.TexImage2D(kTexture2D, 0, kRGBA8, image.width, image.height, 0, kBGRA, kUnsignedByte, nullptr);
    mTextureWidth = image.width;
    mTextureHeight = image.height;
    firstRow = 0;
    endRow = image.height;
  }
  else
  {
    gl.BindTexture(kTexture2D, mTexture);
  }

  // The band is clamped into the image. When PresentFrame saw no drawn rects, it passes INT_MAX
  // and 0; with a height of 300 these become 300 and 300. Nothing is then uploaded, but the quad
  // is still drawn from the texture as it stands.
  firstRow = std::clamp(firstRow, 0, image.height);
  endRow = std::clamp(endRow, firstRow, image.height);
  if (endRow > firstRow)
  {
    gl.PixelStorei(kUnpackAlignment, 4);
    // GL reads the row length in pixels; at 4 bytes per pixel, a stride of 3200 gives 800. The
    // data pointer is moved to the band's first row, so no rows are skipped. The row length goes
    // back to 0, GL's default, after the upload.
    gl.PixelStorei(kUnpackRowLength, image.stride / 4);
    gl.PixelStorei(kUnpackSkipRows, 0);
    gl.TexSubImage2D(kTexture2D, 0, 0, firstRow, image.width, endRow - firstRow, kBGRA, kUnsignedByte,
                     image.data + static_cast<size_t>(firstRow) * static_cast<size_t>(image.stride));
    gl.PixelStorei(kUnpackRowLength, 0);
  }

  // The state is set on every frame. Blending and depth are off, and both matrices are the
  // identity, so clip coordinates from -1 to 1 span the viewport.
  gl.Viewport(0, 0, viewportWidth, viewportHeight);
  gl.Disable(kBlend);
  gl.Disable(kDepthTest);
  gl.MatrixMode(kProjection);
  gl.LoadIdentity();
  gl.MatrixMode(kModelView);
  gl.LoadIdentity();
  gl.Enable(kTexture2D);
  // Row 0 of the image is the window's top row: texture v = 0 at clip y = +1.
  gl.Begin(kQuads);
  gl.TexCoord2f(0.f, 0.f);
  gl.Vertex2f(-1.f, 1.f);
  gl.TexCoord2f(1.f, 0.f);
  gl.Vertex2f(1.f, 1.f);
  gl.TexCoord2f(1.f, 1.f);
  gl.Vertex2f(1.f, -1.f);
  gl.TexCoord2f(0.f, 1.f);
  gl.Vertex2f(-1.f, -1.f);
  gl.End();
  // Texturing is switched off and the texture unbound again once the quad is drawn.
  gl.Disable(kTexture2D);
  gl.BindTexture(kTexture2D, 0);
}

// Does nothing until Load has succeeded.
void GLTexturePresenter::Clear(int viewportWidth, int viewportHeight)
{
  if (!mLoaded)
    return;
  const Api& gl = *mApi;
  gl.Viewport(0, 0, viewportWidth, viewportHeight);
  gl.ClearColor(0.f, 0.f, 0.f, 1.f);
  gl.Clear(kColorBufferBit);
}

void GLTexturePresenter::ReleaseTexture()
{
  // The name is deleted only while the entry points are loaded. The fields are reset either way,
  // so the next Present allocates a texture again and uploads the whole image.
  if (mTexture && mLoaded)
    mApi->DeleteTextures(1, &mTexture);
  mTexture = 0;
  mTextureWidth = 0;
  mTextureHeight = 0;
}

void GLTexturePresenter::Unload()
{
  // The texture name is forgotten here without being deleted.
  mTexture = 0;
  mTextureWidth = 0;
  mTextureHeight = 0;
  *mApi = Api{};
  mLoaded = false;
  if (mLibrary)
    dlclose(mLibrary);
  mLibrary = nullptr;
}

} // namespace iplug::linux_window
