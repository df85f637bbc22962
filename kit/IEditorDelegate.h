// The plug-in's side of its editor: the hooks through which an editor and
// the kit tell the plug-in what happened, and the ways an editor reaches the
// parameters and the host. Defaults do nothing, so an editor can be driven by
// a bare delegate in tests.
#pragma once

namespace iplug
{

class IParam;

class IEditorDelegate
{
public:
  IEditorDelegate() = default;
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;
  virtual ~IEditorDelegate() = default;

  // -- Parameters, as the editor sees them
  virtual int NParams() const { return 0; }
  virtual IParam* GetParam(int paramIdx) { return (void)paramIdx, nullptr; }
  virtual const IParam* GetParam(int paramIdx) const { return (void)paramIdx, nullptr; }

  // The editor is about to close (main thread).
  virtual void OnUIClose() {}
  // A parameter's value changed, from the host, the editor or a state/preset recall.
  virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
  // A host change reaches the editor, on the instance timer's thread.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
  {
    (void)paramIdx, (void)value, (void)normalized;
  }
  // The same with the parameter's value as it is when the editor takes it.
  virtual void SendCurrentParamValueFromDelegate(int paramIdx) { (void)paramIdx; }

  // -- Edits in the editor (display thread): the parameter is set, the change
  // is queued for the host, then OnParamChange runs. A gesture brackets every edit.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) { (void)paramIdx, (void)normalizedValue; }
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) { (void)paramIdx; }
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) { (void)paramIdx; }
  // Whether the user holds the parameter's control: a gesture on it is open (any thread).
  virtual bool ParamIsHeldInUI(int paramIdx) const { return (void)paramIdx, false; }

  // -- Editor size, in window pixels
  // The editor took a new size; it reaches the host (EditorResize) only when
  // the platform window must follow.
  virtual bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize)
  {
    return needsPlatformResize ? EditorResize(viewWidth, viewHeight) : true;
  }
  // The wrapper's way of asking the host for a new editor size.
  virtual bool EditorResize(int viewWidth, int viewHeight) { return (void)viewWidth, (void)viewHeight, true; }
  // Limits a size to the editor's size range.
  virtual void ConstrainEditorResize(int& width, int& height) const { (void)width, (void)height; }
};

} // namespace iplug
