#pragma once
// Prompt answers as typed in a test, and the refusals the prompts reported.
#include <string>
#include <vector>

#include "sim/host.h"

namespace cbtest {

struct TypedLines : sim::acad::LinesInput {
  using LinesInput::LinesInput;
  void answerRefused(const std::wstring& message) override { refusals.push_back(message); }
  std::vector<std::wstring> refusals;
};

}  // namespace cbtest
