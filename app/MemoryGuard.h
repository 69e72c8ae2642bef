#pragma once

#include <new>

#include "platform/ErrorReport.h"

namespace tovin {

// The message shown when a command runs out of memory part way.
inline constexpr char16_t kOutOfMemoryMessage[] =
    u"There is not enough memory to finish this. The book stays open; closing other programs "
    u"or opening a smaller book may help.";

// Runs one event's work; running out of memory in it is reported and ends only that work, where
// it would otherwise end the program. Answers what the work answered, or handled = true.
template <typename Work>
bool RunReportingMemory(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    ReportError(kOutOfMemoryMessage);
    return true;
  }
}

}  // namespace tovin
