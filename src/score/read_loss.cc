#include "score/read_loss.h"

#include "text/sjis_texts.h"

std::string read_loss(const read_extent& extent) {
  constexpr int all = game_count * rank_count;
  const int good = extent.records;
  if (good >= all || good < 0) return "";
  const int game = good / rank_count + 1;  // of the record that failed
  const int rank = good % rank_count + 1;
  std::string text(texts::loss::record);
  text.append(std::to_string(good + 1))
      .append(" (")
      .append(texts::loss::game)
      .append(std::to_string(game))
      .append(", ")
      .append(texts::loss::rank)
      .append(std::to_string(rank))
      .append(")")
      .append(extent.cut_short ? texts::loss::cut_short
                               : texts::loss::fails_checksum)
      .append(texts::loss::entries_read)
      .append(std::to_string(good));
  if (good == 0) return text;
  text.append(" (");
  const int whole = game - 1;  // games read whole
  if (whole > 0) {
    text.append(whole == 1 ? texts::loss::game : texts::loss::games)
        .append(whole == 1 ? "1" : "1-" + std::to_string(whole))
        .append(texts::loss::whole);
  }
  if (rank > 1) {
    if (whole > 0) text.append(", ");
    text.append(texts::loss::game)
        .append(std::to_string(game))
        .append(" ")
        .append(rank == 2 ? texts::loss::rank : texts::loss::ranks)
        .append(rank == 2 ? "1" : "1-" + std::to_string(rank - 1));
  }
  return text.append(")");
}
