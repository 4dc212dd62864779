/*
 * Compares the document an edit began with and the edited one, and adds a fault for each derived
 * key whose value no longer fits. File keys are compared directly, a title is held against the
 * fixed table of names, and a rank is looked up among the entries the same game began with. Both
 * entry points run the same checks: one adds to a list the caller may share with other faults, the
 * other fills its own and turns it into problems.
 */
#include "edit/edit_rules.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "json/import_faults.h"
#include "json/json_import.h"
#include "text/sjis_texts.h"

namespace {

// Two absent values are not the same here: a key missing on either side gives false.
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
  rules(const document& began, const document& edited, fault_list& faults)
      : began_(began), edited_(edited), faults_(faults) {}

  void check() {
    const std::string file = "files[0]";
    if (began_.path && edited_.path && !same_value(began_.path, edited_.path))
      fault(*edited_.path, {file + ".path"},
            tr("follows the file edited; leave path alone"));
    if (began_.status && edited_.status &&
        !same_value(began_.status, edited_.status))
      fault(*edited_.status, {file + ".status"},
            tr("follows what reading the file found; leave status alone"));
    for (const std::optional<document_game>& game : edited_.games)
      if (game) check_game(*game);
  }

 private:
  // Kept as the import keeps its faults: the first hundred by place.
  void fault(const document_value& at, document_place&& place, message what) {
    // A fault past the bound is still added, without place or text, so that it is counted.
    if (faults_.wanted(at.at))
      faults_.add(at.at, std::move(place), std::move(what));
    else
      faults_.add(at.at, {});
  }

  void check_game(const document_game& game) {
    if (game.title &&
        (game.title->type != document_value::kind::string ||
         game.title->text != texts::game_names[game.game - 1].japanese))
      fault(*game.title, {game.path + ".title", game.game},
            tr("follows game; change game, or leave title alone"));
    // Games are numbered from 1 and their slots from 0, so game 4 is compared with slot 3.
    const std::optional<document_game>& began =
        began_.games[static_cast<std::size_t>(game.game - 1)];
    if (!began) return;
    for (const document_entry& entry : game.listed)
      check_rank(entry, game.game, *began);
  }

  // An entry as it began keeps a rank it had: entries alike may swap.
  void check_rank(const document_entry& entry, int game,
                  const document_game& began) {
    if (!entry.rank) return;
    // With "a" 500 begun at rank 1, rank 2 is a fault; with its score changed to 501 no entry
    // matches, so any rank passes. The search goes on past a match under another rank, since a
    // later twin may have held this one.
    bool still_there = false;
    for (const document_entry& was : began.listed) {
      if (!same_entry(was, entry)) continue;
      still_there = true;
      if (same_value(was.rank, entry.rank)) return;
    }
    if (still_there)
      fault(*entry.rank, {entry.path + ".rank", game, entry.position},
            tr("follows score and seconds; change those, or leave rank "
               "alone"));
  }

  // References only: both documents and the list must outlive this object.
  const document& began_;
  const document& edited_;
  fault_list& faults_;
};

}  // namespace

void add_derived_key_faults(const document& began, const document& edited,
                            fault_list& faults) {
  if (!began.parsed || edited.refused) return;
  rules(began, edited, faults).check();
}

std::vector<import_problem> derived_key_changes(const document& began,
                                                const document& edited) {
  try {
    fault_list faults;
    add_derived_key_faults(began, edited, faults);
    return problems_of(edited.text, std::move(faults));
  } catch (const std::bad_alloc&) {
    // Faults gathered before memory ran out are dropped; this one problem stands for them.
    return {out_of_memory_problem()};
  }
}
