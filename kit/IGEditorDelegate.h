// The editor delegate of the graphics editor. It will own the editor's
// make-graphics and layout functions; for now it adds nothing.
#pragma once

#include "IEditorDelegate.h"

namespace iplug::igraphics
{

class IGEditorDelegate : public IEditorDelegate
{};

} // namespace iplug::igraphics
