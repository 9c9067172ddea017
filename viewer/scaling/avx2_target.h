// A second build of the same kernels for processors with AVX2: the
// functions between LX_BEGIN_AVX2_FUNCTIONS and LX_END_AVX2_FUNCTIONS are
// compiled for AVX2, the rest of the file is not. The caller chooses a set
// on its first call, not by an ifunc or target_clones: those resolve while
// the program is being relocated, before a sanitizer's runtime is ready,
// and crash the ThreadSanitizer build at start-up. LX_AVX2_TARGET is 1
// where the compiler can build such functions.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LX_AVX2_TARGET 1
#if defined(__clang__)
#define LX_BEGIN_AVX2_FUNCTIONS _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define LX_END_AVX2_FUNCTIONS _Pragma("clang attribute pop")
#else
#define LX_BEGIN_AVX2_FUNCTIONS _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define LX_END_AVX2_FUNCTIONS _Pragma("GCC pop_options")
#endif
#else
#define LX_AVX2_TARGET 0
#endif
