// What a damaged score file lost, told in words.
#ifndef TARVO_SCORE_READ_LOSS_H
#define TARVO_SCORE_READ_LOSS_H

#include "score/score_codec.h"
#include "text/message.h"

// The first record that failed and the entries read before it, by game:
//   record 25 (game 3, rank 5) fails its checksum; entries read: 24 (games
//   1-2 whole, game 3 ranks 1-4)
// For a file read whole it is empty.
message read_loss(const read_extent& extent);

#endif
