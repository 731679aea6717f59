#pragma once
// LUMINOTA_ASAN, LUMINOTA_TSAN: defined when this build runs under the
// address or the thread sanitizer, each of which needs more address space
// than a tight `ulimit -v` leaves.
#if defined(__SANITIZE_ADDRESS__)
#define LUMINOTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMINOTA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define LUMINOTA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMINOTA_TSAN 1
#endif
#endif
