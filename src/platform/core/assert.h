// SPDX-License-Identifier: MIT
#pragma once

/// Broken engine invariants are programmer errors, not content errors: the
/// guard handles what a scene or a component does wrong and the game goes on;
/// TP_ASSERT stops the program at once with the condition and its place, in
/// Debug and Sanitize builds. Release builds do not evaluate the condition,
/// so the code after an assertion still handles the state safely.
#if !defined(NDEBUG) || defined(TP_CHECK_INVARIANTS)
#define TP_ASSERTS_CHECKED 1
#else
#define TP_ASSERTS_CHECKED 0
#endif

namespace tp {
[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);
}

#if TP_ASSERTS_CHECKED
#define TP_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::tp::assertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define TP_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
