// A hint to bring memory into the cache ahead of its use.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace glyphline {

enum class PrefetchFor { reading, writing };

// Asks for the cache line holding p; a hint only, never a fault, whatever p
// is. Compilers without a way to say it get nothing.
template <PrefetchFor kind = PrefetchFor::reading>
inline void prefetch(const void *p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, kind == PrefetchFor::writing ? 1 : 0);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char *>(p), _MM_HINT_T0);
#else
    (void)p;
#endif
}

}  // namespace glyphline
