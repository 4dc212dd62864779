// A target a merge or an import creates one slip of the keyboard away from
// a score file beside it ("score.scr" for "scores.scr"): the new file would
// otherwise be merged into, night after night, with only (新規作成) to tell.
#ifndef TARVO_TARGET_SLIP_NEIGHBOUR_H
#define TARVO_TARGET_SLIP_NEIGHBOUR_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "run/run.h"

// Whether a file of `size` bytes has a score file's size: 2240 bytes, or
// the whole games of an older layout, 320 bytes each.
bool score_file_sized(std::int64_t size);

// Whether `name` is one or two edits (text/edit_distance.h) from `other`,
// and they change at most half of the shorter's stem (the part before its
// last "."): "t.scr" and "a.scr" are two names, not a slip.
bool one_slip_apart(std::string_view name, std::string_view other);

// The regular file of a score file's size beside `path` whose name is one
// slip from its, judged by its name and size alone: the nearest, and of
// two as near the first in byte order, as a path with `path`'s own
// directory part ("sub/scores.scr" beside "sub/score.scr"). One of the
// `listed` files is none: the run named it, so it was not meant ("./"
// before either path counts for nothing). "" where none is, or the
// directory cannot be listed.
std::string slip_neighbour(platform::disk& disk, const std::string& path,
                           std::span<const std::string> listed = {});

// Tells on the run's notes, where the target `path` it has just created
// has a slip_neighbour that the run did not list: "tarvo: PATH is new; did
// you mean NEIGHBOUR?".
void note_slip_neighbour(run& r, const std::string& path);

#endif
