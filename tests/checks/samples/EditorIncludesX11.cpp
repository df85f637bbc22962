// An editor kit or panel file that reaches for the window system and the plug-in. Never
// part of the build: the layering check is run on it and must refuse each include below.
#include "igraphics/IControl.h"
#include "platform/linux/IGraphicsLinux.h"
#include "plugin/quorvel.h"
#include <GL/glx.h>
#include <X11/Xlib.h>
