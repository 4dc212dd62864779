/*
 * Describes a partly read file from little more than its count of good records. The count gives
 * the game and rank of the record that failed, and these give the phrase for what was read before
 * it. That phrase is built first and then set into the full message, whose wording depends on
 * whether the record was cut short and whether anything was read at all.
 */
#include "score/read_loss.h"

message read_loss(const read_extent& extent) {
  constexpr int all = game_count * rank_count;
  const int good = extent.records;
  // A negative count gets the same empty message as a file read whole.
  if (good >= all || good < 0) return {};
  // With 24 good records, 24 / 10 + 1 is game 3 and 24 % 10 + 1 is rank 5, so two games are whole.
  const int game = good / rank_count + 1;  // of the record that failed
  const int rank = good % rank_count + 1;
  const int whole = game - 1;  // games read whole
  message read;
  if (whole > 0)
    read = whole == 1 ? tr("game 1 whole")
                      : tr("games 1-{last} whole").with("last", whole);
  // When rank 1 failed, nothing of its game was read and the whole games are all there is to tell.
  if (rank > 1) {
    message part = rank == 2 ? tr("game {game} rank 1").with("game", game)
                             : tr("game {game} ranks 1-{last}")
                                   .with("game", game)
                                   .with("last", rank - 1);
    if (whole > 0)
      read = tr("{whole}, {part}")
                 .with("whole", std::move(read))
                 .with("part", std::move(part));
    else
      read = std::move(part);
  }
  message m =
      good == 0
          ? (extent.cut_short
                 ? tr("record {record} (game {game}, rank {rank}) is cut "
                      "short; entries read: {count}")
                 : tr("record {record} (game {game}, rank {rank}) fails its "
                      "checksum; entries read: {count}"))
          : (extent.cut_short
                 ? tr("record {record} (game {game}, rank {rank}) is cut "
                      "short; entries read: {count} ({read})")
                 : tr("record {record} (game {game}, rank {rank}) fails its "
                      "checksum; entries read: {count} ({read})"));
  m.with("record", good + 1).with("game", game).with("rank", rank);
  m.with("count", good);
  // The wording for no good records has no {read} to fill.
  if (good != 0) m.with("read", std::move(read));
  return m;
}
