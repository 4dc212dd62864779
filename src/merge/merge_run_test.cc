#include "merge/merge_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "json/import_run.h"
#include "json/merge_json_run.h"
#include "merge/merge.h"
#include "run_tarvo.h"

namespace {

using strings = std::vector<std::string>;

// What a run read and took, in order, up to the first write.
strings until_write(const fake_disk& disk) {
  strings steps;
  for (const std::string& step : disk.asked) {
    if (step.starts_with("replace") || step == "keep_copy") break;
    steps.push_back(step);
  }
  return steps;
}

// A slow source (a FIFO, a network file) or document (a pipe) must never
// hold the target's lock: each is read before the target is taken. A dry
// run reads the target as any file and takes none.
TEST(RunsOnTheDisk, WhatARunReadsIsReadBeforeItsTargetIsTaken) {
  const std::string bytes = score_file_bytes_of(sample_book("a"));
  const std::string document =
      R"({"files": [{"games": [{"game": 1, "ranking": []}]}]})";
  const struct {
    const char* what;
    std::uint16_t mode_flags;
    bool import;
    strings steps;
  } cases[] = {
      {"merge",
       merge_run,
       false,
       {"foreign", "read a.scr", "read b.scr", "take"}},
      {"dry run",
       merge_run | test_output,
       false,
       {"read a.scr", "read b.scr", "read t.scr"}},
      {"import", 0, true, {"read doc.json", "take"}},
  };
  for (const auto& c : cases) {
    fake_disk disk;
    disk.target_file = score_file_bytes_of(sample_book("t"));
    disk.files = {{"t.scr", *disk.target_file},
                  {"a.scr", bytes},
                  {"b.scr", bytes},
                  {"doc.json", document}};
    run_settings settings;
    settings.mode_flags = c.mode_flags;
    settings.import = c.import;
    settings.import_path = "doc.json";
    settings.files =
        c.import ? strings{"t.scr"} : strings{"t.scr", "a.scr", "b.scr"};
    score_book working{};
    score_book accumulator{};
    console out(nullptr, text_form::sjis);
    console err(nullptr, text_form::sjis);
    const run_kind kind = c.import ? run_kind::import
                          : (c.mode_flags & test_output) != 0
                              ? run_kind::dry_run
                              : run_kind::merge;
    run r{settings, kind, working, accumulator, disk, out, err};
    const int status = c.import ? run_import(r) : run_merge(r);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(until_write(disk), c.steps) << c.what;
    EXPECT_EQ(disk.held, 0) << c.what;
  }
}

// Another user's file in a sticky directory that all may write is refused
// before a source is read: the target's line says 中断, nothing is taken.
TEST(RunsOnTheDisk, AForeignTargetIsRefusedBeforeAnySourceIsRead) {
  for (const run_kind kind : {run_kind::merge, run_kind::merge_json}) {
    fake_disk disk;
    disk.target_file = score_file_bytes_of(sample_book("t"));
    disk.foreign = true;
    disk.files = {{"a.scr", score_file_bytes_of(sample_book("a"))}};
    run_settings settings;
    settings.mode_flags = merge_run;
    settings.json = kind == run_kind::merge_json;
    settings.files = {"t.scr", "a.scr"};
    score_book working{};
    score_book accumulator{};
    console out(nullptr, text_form::sjis);
    console err(nullptr, text_form::sjis);
    run r{settings, kind, working, accumulator, disk, out, err};
    const int status =
        kind == run_kind::merge ? run_merge(r) : run_merge_json(r);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(disk.asked, strings{"foreign"});
    EXPECT_EQ(disk.held, 0);
  }
}

}  // namespace
