#pragma once
// A batch: one script run on each of several drawings, each in a cadconsole
// process of its own (a run's modules, drawings and settings never leak into
// the next), up to a number at a time; their transcripts are printed in the
// drawings' order, then a summary.
#include <string>
#include <vector>

namespace cadconsole {

struct BatchRun {
  std::vector<std::string> drawings;
  // The options each drawing's run is given, before its drawing.
  std::vector<std::string> childArgs;
  int jobs = 1;
};

// The exit status: 1 when any drawing failed.
int runBatch(const BatchRun& batch);

}  // namespace cadconsole
