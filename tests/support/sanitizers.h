#pragma once
// LUMINOTA_ASAN: defined when this build runs under the address sanitizer,
// which needs more address space than a tight `ulimit -v` leaves.
#if defined(__SANITIZE_ADDRESS__)
#define LUMINOTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMINOTA_ASAN 1
#endif
#endif
