#pragma once
// LUM_WIDE_VECTORS before a hot loop's function builds it also for wider
// vectors (AVX2, AVX-512), the best one for the processor chosen when the
// program loads. Not under ThreadSanitizer, whose runtime is not yet ready
// when that choice is made.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUM_NO_WIDE_VECTORS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define LUM_NO_WIDE_VECTORS 1
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(LUM_NO_WIDE_VECTORS)
#define LUM_WIDE_VECTORS \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define LUM_WIDE_VECTORS
#endif
