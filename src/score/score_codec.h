// The 2240 bytes of a score file: 7 games of 10 records, game 1 rank 1 first.
#ifndef TARVO_SCORE_SCORE_CODEC_H
#define TARVO_SCORE_SCORE_CODEC_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "score/key_stream.h"
#include "score/load_status.h"
#include "score/score_entry.h"

inline constexpr std::size_t score_file_size = 2240;

using score_file_bytes = std::array<std::uint8_t, score_file_size>;

// How far a file could be read: the records read good, in file order, and
// whether the next one was cut short by the end of the file rather than
// failing its checksum.
struct read_extent {
  int records = 0;
  bool cut_short = false;
};

// Fills the book from the bytes of a file and classifies them. Entries up to
// the first fault keep what was read; the rest are empty_entry. Bytes past
// the 70th record are ignored. `extent`, when given, gets how far it read.
load_status decode_score_book(std::span<const std::uint8_t> bytes,
                              score_book& book, read_extent* extent = nullptr);

score_file_bytes encode_score_book(const score_book& book, key_stream& keys);

#endif
