// The 2240 bytes of a score file: 7 games of 10 records, game 1 rank 1 first.
#ifndef TARVO_SCORE_SCORE_CODEC_H
#define TARVO_SCORE_SCORE_CODEC_H

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

#include "score/key_stream.h"
#include "score/load_status.h"
#include "score/score_entry.h"

inline constexpr std::size_t score_file_size = 2240;

using score_file_bytes = std::array<std::uint8_t, score_file_size>;

inline constexpr int record_count = game_count * rank_count;

// A file whose first record fails its checksum is a score file where at
// least this many of its other records are taken: a rule held to one
// random record in a million keeps a random file below one in a billion
// only from three on (69 choose 3 times 10^-18 is 5*10^-14, 69 choose 2
// times 10^-12 is 2*10^-9), and so does the form without its date.
inline constexpr int records_that_make_a_score_file = 3;

// How a file was read: the records taken, those left out and why, and
// where its bytes end.
struct read_extent {
  int taken = 0;    // the entries read
  int records = 0;  // the records of the games the bytes reach, 10 a game
  // Those that fail their checksum, and those that hold it, past a
  // failure, without the games' form (score/record_form.h).
  std::bitset<record_count> failed;
  std::bitset<record_count> unformed;
  int cut = -1;  // the record the end of the bytes cuts short in its game

  bool whole() const { return failed.none() && unformed.none() && cut < 0; }
  friend bool operator==(const read_extent&, const read_extent&) = default;
};

// Fills the book from the bytes of a file and classifies them. Records up
// to the first that fails its checksum are taken as they are; past it, a
// record is taken where it holds its checksum and has the games' form. A
// record not taken is left out of its game, whose later entries move up,
// empty_entry filling the game to ten; so do the records the end of the
// bytes leaves out. A file whose first record fails is not_score_file, its
// book all empty, unless records_that_make_a_score_file are taken. Bytes
// past the 70th record are ignored. `extent`, when given, gets what was
// read.
load_status decode_score_book(std::span<const std::uint8_t> bytes,
                              score_book& book, read_extent* extent = nullptr);

score_file_bytes encode_score_book(const score_book& book, key_stream& keys);

#endif
