#include "score/read_loss.h"

#include <vector>

namespace {

// More than this many records of a kind are told by their number and the
// first of them.
constexpr std::size_t most_named = 3;

// "25 (game 3, rank 5)", of the record at `at` from 0.
message place(int at) {
  // TRANSLATORS: a record of a score file: its number, from 1, and its
  // game and rank.
  return tr("{record} (game {game}, rank {rank})")
      .with("record", at + 1)
      .with("game", at / rank_count + 1)
      .with("rank", at % rank_count + 1);
}

// "25 (game 3, rank 5), 31 (game 4, rank 1) and 40 (game 4, rank 10)".
message places(const std::vector<int>& records) {
  message out = place(records[0]);
  for (std::size_t i = 1; i + 1 < records.size(); ++i)
    // TRANSLATORS: a list of characters or records, one more added.
    out = tr("{list}, {item}")
              .with("list", std::move(out))
              .with("item", place(records[i]));
  // TRANSLATORS: a list of characters or records, its last one added.
  return tr("{list} and {last}")
      .with("list", std::move(out))
      .with("last", place(records.back()));
}

std::vector<int> members(const std::bitset<record_count>& set) {
  std::vector<int> records;
  for (int i = 0; i < record_count; ++i)
    if (set.test(static_cast<std::size_t>(i))) records.push_back(i);
  return records;
}

message failed_records(const std::vector<int>& records) {
  if (records.size() == 1)
    return tr("record {place} fails its checksum")
        .with("place", place(records[0]));
  if (records.size() <= most_named)
    return tr("records {places} fail their checksums")
        .with("places", places(records));
  return tr("{count} records fail their checksums, the first record {place}")
      .with("count", static_cast<long long>(records.size()))
      .with("place", place(records[0]));
}

message unformed_records(const std::vector<int>& records) {
  if (records.size() == 1)
    return tr("record {place} holds its checksum but not the form the games "
              "write")
        .with("place", place(records[0]));
  if (records.size() <= most_named)
    return tr("records {places} hold their checksums but not the form the "
              "games write")
        .with("places", places(records));
  return tr("{count} records hold their checksums but not the form the "
            "games write, the first record {place}")
      .with("count", static_cast<long long>(records.size()))
      .with("place", place(records[0]));
}

void add(message& loss, message more) {
  if (loss.empty())
    loss = std::move(more);
  else
    loss = tr("{loss}; {more}")
               .with("loss", std::move(loss))
               .with("more", std::move(more));
}

}  // namespace

message read_loss(const read_extent& extent) {
  if (extent.whole()) return {};
  message loss;
  if (extent.failed.any()) add(loss, failed_records(members(extent.failed)));
  if (extent.unformed.any())
    add(loss, unformed_records(members(extent.unformed)));
  if (extent.cut >= 0)
    add(loss,
        tr("record {place} is cut short").with("place", place(extent.cut)));
  return tr("{loss}; entries read: {taken} of {records}")
      .with("loss", std::move(loss))
      .with("taken", extent.taken)
      .with("records", extent.records);
}
