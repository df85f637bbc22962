// The layout checks compiled as C: the declarations must also be valid C11 and
// lay out exactly as in C++.
#include <assert.h>
#include <stdalign.h>
#include <stddef.h>

#include "clap/clap.h"

#define RECORD(T, size, align) static_assert(sizeof(T) == (size) && alignof(T) == (align), #T " size or alignment");
#define FIELD(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f " offset");
#include "layout.inc"
