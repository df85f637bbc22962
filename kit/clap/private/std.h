// Shared ground of every CLAP declaration: fixed-width types, bool in C, C linkage
// and the constexpr spelling that lets constants be used in C++ constant expressions.
#pragma once

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
#define CLAP_CONSTEXPR constexpr
#define CLAP_EXTERN_C_BEGIN                                                                                            \
  extern "C"                                                                                                           \
  {
#define CLAP_EXTERN_C_END }
#else
#define CLAP_CONSTEXPR
#define CLAP_EXTERN_C_BEGIN
#define CLAP_EXTERN_C_END
#endif

// The calling convention is the platform's own on Linux; the module exports clap_entry
// with default visibility even when the build hides everything else.
#define CLAP_EXPORT __attribute__((visibility("default")))
