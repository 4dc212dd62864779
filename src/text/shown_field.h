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
#if defined(__x86_64__)
#include <immintrin.h>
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
// What becomes of each lane of a field whose terminator is in lane n: past
// it every byte is replaced, by a blank; before it a control byte is, by
// "?". Any n a count of trailing zeros of 32 bits can give has its rule, 16
// and more none past the field, so that no index needs a check.
// Aligned, so that the vector instructions take them from memory as they
// are.
struct alignas(16) lane_rule {
  std::array<unsigned char, 16> past_end;  // 0xff from lane n on
  std::array<unsigned char, 16> by;        // "?" before lane n, " " from it
};
inline constexpr std::size_t lane_rule_count = 32;
inline constexpr auto lane_rules = [] {
  std::array<lane_rule, lane_rule_count> rules{};
  for (std::size_t n = 0; n < lane_rule_count; ++n)
    for (std::size_t i = 0; i < 16; ++i) {
      rules[n].past_end[i] = i < n ? 0 : 0xff;
      rules[n].by[i] = i < n ? '?' : ' ';
    }
  return rules;
}();

inline __m128i show_vector(__m128i bytes) {
  const auto nul_mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  // Unsigned all the way to the index, which then needs no widening.
  const auto n = static_cast<unsigned>(__builtin_ctz(nul_mask | 0x10000u));
  const lane_rule& rule = lane_rules[n];
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)));
  const __m128i replaced = _mm_or_si128(
      control,
      _mm_load_si128(reinterpret_cast<const __m128i*>(rule.past_end.data())));
  const __m128i by =
      _mm_load_si128(reinterpret_cast<const __m128i*>(rule.by.data()));
  // Blends as a ^ (mask & (a ^ b)): b where the mask is set, else a.
  return _mm_xor_si128(bytes,
                       _mm_and_si128(replaced, _mm_xor_si128(bytes, by)));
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

// As put<width>, for a field stored after at least 16 - width other bytes
// of its object: the 16 bytes that end where the field does are read whole,
// where the field alone would be read in two pieces. Writes 16 bytes at
// `out`, the field's columns and then blanks.
template <std::size_t width>
[[gnu::always_inline]] inline void put_with_blanks(char* out,
                                                   const char* field) {
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(width <= 16);
#if defined(__SSE2__)
  const __m128i block =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + width - 16));
  // The field moved down to lane 0, NULs shifted in after it.
  const __m128i bytes = _mm_srli_si128(block, 16 - width);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), show_vector(bytes));
#else
  block in = {};
  std::memcpy(in, field, width);
  block text;
  show_portable(in, text);
  std::memcpy(out, text, sizeof text);
#endif
}

#if defined(__x86_64__)
// With AVX2, for a processor that has it: put<16> of `first` at
// `first_out` and put_with_blanks<width> of `second` at `second_out` at
// once, the two fields in the halves of one vector, each half by its own
// rule of lanes. Not inlined by itself, as its target is not the rest's: a
// caller built for AVX2 takes it in with [[gnu::flatten]].
template <std::size_t width>
[[gnu::target("avx2")]] inline void put_two(char* first_out, const char* first,
                                            char* second_out,
                                            const char* second) {
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(width <= 16);
  // The low half as it is; in the high half the second field moved down
  // from the end of its 16 bytes to lane 0, NULs after it.
  constexpr auto moved = [] {
    std::array<char, 32> to{};
    for (std::size_t i = 0; i < 16; ++i) {
      to[i] = static_cast<char>(i);
      to[16 + i] =
          static_cast<char>(i + 16 - width < 16 ? i + 16 - width : 0x80);
    }
    return to;
  }();
  const __m256i bytes = _mm256_shuffle_epi8(
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(
                                  reinterpret_cast<const __m128i*>(first))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                  second + width - 16)),
                              1),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(moved.data())));
  const auto nul_mask = static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
  const lane_rule& low =
      lane_rules[static_cast<unsigned>(__builtin_ctz(nul_mask | 0x10000u))];
  const lane_rule& high = lane_rules[static_cast<unsigned>(
      __builtin_ctz((nul_mask >> 16) | 0x10000u))];
  const __m256i control = _mm256_or_si256(
      _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1f)), bytes),
      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7f)));
  // Each half's rule of lanes, the first field's below the second's.
  const __m256i past_end = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(
          reinterpret_cast<const __m128i*>(low.past_end.data()))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(high.past_end.data())),
      1);
  const __m256i by = _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(low.by.data()))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(high.by.data())), 1);
  const __m256i shown =
      _mm256_blendv_epi8(bytes, by, _mm256_or_si256(control, past_end));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first_out),
                   _mm256_castsi256_si128(shown));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(second_out),
                   _mm256_extracti128_si256(shown, 1));
}
#endif

}  // namespace shown_field

#endif
