// A fixed-width field of a listing line, shown from its stored bytes: the
// bytes up to the terminator, at most the width, then blanks; a control byte
// shows as "?" (see shown_byte.h). This runs twice for every line of every
// listing, so it works on 16 bytes at once: with SSE2 where there is SSE2,
// else in loops without branches that the compiler can vectorize. Both are
// built everywhere they can be, and a test holds them to the same result.
#ifndef TARVO_TEXT_SHOWN_FIELD_H
#define TARVO_TEXT_SHOWN_FIELD_H

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shown_field {

using block = unsigned char[16];

inline void show_portable(const block& in, block& text) {
  unsigned char n = 16;  // where the terminator is
  for (unsigned char i = 0; i < 16; ++i) {
    const unsigned char end = in[i] == 0 ? i : 16;
    n = end < n ? end : n;
  }
  for (unsigned char i = 0; i < 16; ++i) {
    const bool control = (in[i] < 0x20) | (in[i] == 0x7f);
    const unsigned char seen = control ? '?' : in[i];
    text[i] = i < n ? seen : ' ';
  }
}

#if defined(__SSE2__)
inline void show_sse2(const block& in, block& text) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const unsigned nul_mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  const auto n = static_cast<char>(__builtin_ctz(nul_mask | 0x10000u));
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)));
  const __m128i seen = _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('?')),
                                    _mm_andnot_si128(control, bytes));
  const __m128i positions =
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i keep = _mm_cmplt_epi8(positions, _mm_set1_epi8(n));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text),
                   _mm_or_si128(_mm_and_si128(keep, seen),
                                _mm_andnot_si128(keep, _mm_set1_epi8(' '))));
}
#endif

// Writes the field of `width` bytes (16 or fewer) at `out`; always inlined,
// as the hardened build's checks would make g++ call it twice a line.
template <std::size_t width>
[[gnu::always_inline]] inline void put(char* out, const char* field) {
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(width <= 16);
  block in = {};  // NUL past the field
  std::memcpy(in, field, width);
  block text;
#if defined(__SSE2__)
  show_sse2(in, text);
#else
  show_portable(in, text);
#endif
  std::memcpy(out, text, width);
}

}  // namespace shown_field

#endif
