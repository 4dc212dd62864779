// A fixed-width field of a listing line, shown from its stored bytes: the
// bytes up to the terminator, at most the width, then blanks; a control byte
// shows as "?" (see shown_byte.h). This runs twice for every line of every
// listing, so it works on 16 bytes at once: with SSE2 where there is SSE2,
// else in loops without branches that the compiler can vectorize. Both are
// built everywhere they can be, and a test holds them to the same result.
#ifndef TARVO_TEXT_SHOWN_FIELD_H
#define TARVO_TEXT_SHOWN_FIELD_H

#include <array>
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
// Lanes 0 to n-1 set, the rest clear: which lanes come before the
// terminator. Any n a count of trailing zeros of 32 bits can give has its
// mask, 16 and more all lanes, so that no index needs a check.
inline constexpr std::size_t lane_mask_count = 32;
inline constexpr auto kept_lanes = [] {
  std::array<std::array<unsigned char, 16>, lane_mask_count> masks{};
  for (std::size_t n = 0; n < lane_mask_count; ++n)
    for (std::size_t i = 0; i < n && i < 16; ++i) masks[n][i] = 0xff;
  return masks;
}();

inline __m128i show_vector(__m128i bytes) {
  const unsigned nul_mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  const auto n = static_cast<std::size_t>(__builtin_ctz(nul_mask | 0x10000u));
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)));
  // Blends as a ^ (mask & (a ^ b)): b where the mask is set, else a.
  const __m128i question = _mm_set1_epi8('?');
  const __m128i seen = _mm_xor_si128(
      bytes, _mm_and_si128(control, _mm_xor_si128(bytes, question)));
  const __m128i keep =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept_lanes[n].data()));
  const __m128i blanks = _mm_set1_epi8(' ');
  return _mm_xor_si128(blanks,
                       _mm_and_si128(keep, _mm_xor_si128(blanks, seen)));
}

inline void show_sse2(const block& in, block& text) {
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(text),
      show_vector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))));
}
#endif

// Writes the field of `width` bytes (16 or fewer) at `out`; always inlined,
// as the hardened build's checks would make g++ call it twice a line. The
// listing's two widths, 16 and 9, go straight between memory and a vector.
template <std::size_t width>
[[gnu::always_inline]] inline void put(char* out, const char* field) {
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(width <= 16);
#if defined(__SSE2__)
  // cppcheck-suppress knownConditionTrueFalse
  if constexpr (width == 16) {
    const __m128i text =
        show_vector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
    return;
  }
  // cppcheck-suppress knownConditionTrueFalse
  if constexpr (width == 9) {
    // Eight bytes, then the ninth in lane 8; the lanes past it are NUL.
    const __m128i bytes = _mm_insert_epi16(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(field)),
        static_cast<unsigned char>(field[8]), 4);
    const __m128i text = show_vector(bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), text);
    out[8] = static_cast<char>(_mm_extract_epi16(text, 4));
    return;
  }
#endif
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
