#include "edit/edit_rules.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "json/import_faults.h"
#include "json/json_import.h"
#include "text/sjis_texts.h"

namespace {

bool same_value(const std::optional<document_value>& a,
                const std::optional<document_value>& b) {
  return a && b && same_value(*a, *b);
}

// The same entry, as the import reads it.
bool same_entry(const document_entry& a, const document_entry& b) {
  return a.name == b.name && a.score == b.score && a.seconds == b.seconds &&
         a.date == b.date && a.name_bytes == b.name_bytes &&
         a.date_bytes == b.date_bytes;
}

class rules {
 public:
  rules(const document& began, const document& edited)
      : began_(began), edited_(edited) {}

  std::vector<import_problem> check() {
    const std::string file = "files[0]";
    if (began_.path && edited_.path && !same_value(began_.path, edited_.path))
      fault(*edited_.path, file + ".path",
            tr("follows the file edited; leave path alone"));
    if (began_.status && edited_.status &&
        !same_value(began_.status, edited_.status))
      fault(*edited_.status, file + ".status",
            tr("follows what reading the file found; leave status alone"));
    for (const std::optional<document_game>& game : edited_.games)
      if (game) check_game(*game);
    return problems_of(edited_.text, std::move(faults_));
  }

 private:
  // Kept as the import keeps its faults: the first hundred by place.
  void fault(const document_value& at, const std::string& path, message what) {
    faults_.add(at.at, faults_.wanted(at.at) ? at_place(path, std::move(what))
                                             : message());
  }

  void check_game(const document_game& game) {
    if (game.title &&
        (game.title->type != document_value::kind::string ||
         game.title->text != texts::game_names[game.game - 1].japanese))
      fault(*game.title, game.path + ".title",
            tr("follows game; change game, or leave title alone"));
    const std::optional<document_game>& began =
        began_.games[static_cast<std::size_t>(game.game - 1)];
    if (!began) return;
    for (const document_entry& entry : game.listed) check_rank(entry, *began);
  }

  // An entry as it began keeps a rank it had: entries alike may swap.
  void check_rank(const document_entry& entry, const document_game& began) {
    if (!entry.rank) return;
    bool still_there = false;
    for (const document_entry& was : began.listed) {
      if (!same_entry(was, entry)) continue;
      still_there = true;
      if (same_value(was.rank, entry.rank)) return;
    }
    if (still_there)
      fault(*entry.rank, entry.path + ".rank",
            tr("follows score and seconds; change those, or leave rank "
               "alone"));
  }

  const document& began_;
  const document& edited_;
  fault_list faults_;
};

}  // namespace

std::vector<import_problem> derived_key_changes(const document& began,
                                                const document& edited) {
  if (!began.parsed || !edited.parsed) return {};
  try {
    return rules(began, edited).check();
  } catch (const std::bad_alloc&) {
    return {out_of_memory_problem()};
  }
}
