// The plug-in's side of its editor: the hooks through which an editor and
// the kit tell the plug-in what happened. The editor itself comes later;
// until then the hooks do nothing.
#pragma once

namespace iplug
{

class IEditorDelegate
{
public:
  IEditorDelegate() = default;
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;
  virtual ~IEditorDelegate() = default;

  // The editor is about to close.
  virtual void OnUIClose() {}
  // A parameter's value changed, from the host, the editor or a state/preset recall.
  virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
  // A host change reaches the editor, on the instance timer's thread.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
  {
    (void)paramIdx, (void)value, (void)normalized;
  }
};

} // namespace iplug
