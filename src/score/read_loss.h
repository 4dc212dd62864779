// What a damaged score file lost, told in words.
#ifndef TARVO_SCORE_READ_LOSS_H
#define TARVO_SCORE_READ_LOSS_H

#include "score/score_codec.h"
#include "text/message.h"

// The records left out, by kind, and the entries read of the records the
// file's games hold:
//   record 25 (game 3, rank 5) fails its checksum; entries read: 69 of 70
// More than three of a kind are told by their number and the first. For a
// file read whole it is empty.
message read_loss(const read_extent& extent);

#endif
