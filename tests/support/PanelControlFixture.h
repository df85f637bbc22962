// A headless editor for the panel controls' tests: a bare editor delegate with its own
// parameters that logs what the editor sends the host, the Cairo context
// drawing into an image, strips whose frames tell themselves apart by their
// grey level, and the mouse and key entry points as a user drives them.
#pragma once

#include "IGEditorDelegate.h"
#include "IParam.h"
#include "igraphics/IGraphicsCairo.h"
#include "igraphics/IPopupMenuControl.h"
#include "igraphics/ITextEntryControl.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace editor_test
{

using namespace iplug::igraphics;
using iplug::IParam;

// What the editor sent the host, in order.
struct HostEvent
{
  enum Kind
  {
    kBegin,
    kValue,
    kEnd
  } kind;
  int param;
  double normalized;
};

class RecordingDelegate : public IGEditorDelegate
{
public:
  explicit RecordingDelegate(int nParams)
  {
    for (int i = 0; i < nParams; ++i)
      mParams.push_back(std::make_unique<IParam>());
  }
  ~RecordingDelegate() override = default;

  IParam& Param(int i) { return *mParams[static_cast<size_t>(i)]; }
  std::vector<HostEvent>& Events() { return mEvents; }

  int NParams() const override { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int i) override { return i >= 0 && i < NParams() ? mParams[static_cast<size_t>(i)].get() : nullptr; }
  const IParam* GetParam(int i) const override
  {
    return i >= 0 && i < NParams() ? mParams[static_cast<size_t>(i)].get() : nullptr;
  }
  void SendParameterValueFromUI(int i, double normalized) override
  {
    Param(i).SetNormalized(normalized);
    mEvents.push_back({HostEvent::kValue, i, normalized});
  }
  void BeginInformHostOfParamChangeFromUI(int i) override { mEvents.push_back({HostEvent::kBegin, i, 0.0}); }
  void EndInformHostOfParamChangeFromUI(int i) override { mEvents.push_back({HostEvent::kEnd, i, 0.0}); }

private:
  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<HostEvent> mEvents;
};

// A control that fills its rectangle with one colour: the panel under the controls.
class Backdrop : public IControl
{
public:
  Backdrop(const IRECT& r, const IColor& colour)
    : IControl(r),
      mColour(colour)
  {
    SetIgnoreMouse(true);
  }
  void Draw(IGraphics& g) override { g.FillRect(mColour, mRECT); }

private:
  IColor mColour;
};

struct Pixel
{
  int r, g, b;
};

class Editor
{
public:
  explicit Editor(int nParams = 4, int w = 300, int h = 200)
    : mDelegate(nParams),
      mGraphics(mDelegate, w, h)
  {
    mGraphics.AttachPopupMenuControl();
    mGraphics.AttachTextEntryControl();
    mGraphics.OnViewInitialized(nullptr);
    mGraphics.LoadFont("Roboto-Regular", QUORVEL_TEST_FONT);
  }

  RecordingDelegate& Delegate() { return mDelegate; }
  IParam& Param(int i) { return mDelegate.Param(i); }
  IGraphicsCairo& Graphics() { return mGraphics; }

  // Attached showing its parameter's value, as an opening editor shows every parameter.
  template <class T>
  T* Attach(T* control, int tag = kNoTag)
  {
    mGraphics.AttachControl(control, tag);
    mGraphics.TakeParamValue(control->GetParamIdx());
    return control;
  }

  // The parameter at a normalised value, its controls showing it as a host's value reaches them.
  void Show(int param, double normalized)
  {
    Param(param).SetNormalized(normalized);
    mGraphics.TakeParamValue(param);
  }

  // A vertical strip of n frames of w x h logical pixels; frame i (1-based) is
  // grey level firstGrey + i - 1, so the pixel drawn at a control's centre names its frame.
  IBitmap NumberedStrip(int n, int w, int h, int firstGrey = 1)
  {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * n);
    cairo_t* cr = cairo_create(surface);
    for (int i = 1; i <= n; ++i)
    {
      const double grey = (firstGrey + i - 1) / 255.0;
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_rectangle(cr, 0, (i - 1) * h, w, h);
      cairo_fill(cr);
    }
    std::vector<unsigned char> png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
          auto* out = static_cast<std::vector<unsigned char>*>(closure);
          out->insert(out->end(), data, data + length);
          return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const std::string name = "strip" + std::to_string(n) + "x" + std::to_string(w) + "x" + std::to_string(h) + "_" +
                             std::to_string(firstGrey) + ".png";
    return mGraphics.LoadBitmap(name.c_str(), png.data(), static_cast<int>(png.size()), n);
  }

  // Redraws the whole editor into its image.
  void Render()
  {
    mGraphics.SetAllControlsDirty();
    IRECTList rects;
    mGraphics.IsDirty(rects);
    mGraphics.Draw(rects);
  }

  Pixel At(int x, int y)
  {
    const IPixelImage image = mGraphics.GetImage();
    const uint8_t* p = image.data + y * image.stride + x * 4; // BGRA, premultiplied
    return {p[2], p[1], p[0]};
  }

  // The frame a numbered strip shows at (x, y).
  int FrameAt(float x, float y)
  {
    Render();
    return At(static_cast<int>(x), static_cast<int>(y)).b;
  }

  // -- The user's hand
  void Press(float x, float y, const IMouseMod& mod = IMouseMod(true))
  {
    mGraphics.OnMouseDown({IMouseInfo{x, y, 0.f, 0.f, mod}});
  }
  void Release(float x, float y, const IMouseMod& mod = IMouseMod(true))
  {
    mGraphics.OnMouseUp({IMouseInfo{x, y, 0.f, 0.f, mod}});
  }
  void Drag(float x, float y, float dX, float dY, const IMouseMod& mod = IMouseMod(true))
  {
    mGraphics.OnMouseDrag({IMouseInfo{x, y, dX, dY, mod}});
  }
  void Click(float x, float y, const IMouseMod& mod = IMouseMod(true))
  {
    Press(x, y, mod);
    Release(x, y, mod);
  }
  void DoubleClick(float x, float y)
  {
    Click(x, y);
    mGraphics.OnMouseDblClick(x, y, IMouseMod(true));
    Release(x, y);
  }
  void Type(const std::string& text)
  {
    for (const char c : text)
    {
      const char s[2] = {c, '\0'};
      // Letters and digits carry their key codes; other characters only their text.
      const bool letter = c >= 'a' && c <= 'z';
      const bool alnum = letter || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      mGraphics.OnKeyDown(0.f, 0.f, IKeyPress(s, alnum ? (letter ? c - 32 : c) : 0));
    }
  }
  void Enter() { mGraphics.OnKeyDown(0.f, 0.f, IKeyPress("", kVK_RETURN)); }

  bool TextEntryOpen() { return mGraphics.GetTextEntryControl()->GetActive(); }
  bool MenuOpen() { return mGraphics.GetPopupMenuControl()->GetActive(); }

private:
  RecordingDelegate mDelegate;
  IGraphicsCairo mGraphics;
};

} // namespace editor_test
