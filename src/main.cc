// Start-up: the run's objects live here and are handed to the entry.
#include <cstdio>
#include <cstdlib>

#include "app/entry.h"

int main(int argc, char** argv) {
  run_settings settings;
  score_book working_book{};
  score_book accumulator{};
  int status = program_entry(argc, argv, settings, working_book, accumulator,
                             stdout, stderr);
  if (std::fclose(stdout) != 0) status = 1;
  return status;
}
