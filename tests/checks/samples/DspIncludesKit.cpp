// A dsp/ file that reaches into the kit. Never part of the build: the layering
// checks are run on it and must refuse it.
#include "dsp/Filters.h"
#include "kit/IParam.h"
