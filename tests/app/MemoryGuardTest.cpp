#include <gtest/gtest.h>

#include <stdexcept>

#include "app/MemoryGuard.h"
#include "fakes/RecordingErrorSink.h"

namespace tovin {
namespace {

// Running out of memory in one event's work is told once and ends only that work; what the work
// answers passes through, and other failures are not swallowed.
TEST(MemoryGuardTest, RunningOutOfMemoryIsReportedAndEndsOnlyThatWork) {
  testing::RecordingErrorSink errors;
  EXPECT_TRUE(RunReportingMemory([]() -> bool { throw std::bad_alloc(); }));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], kOutOfMemoryMessage);
  EXPECT_FALSE(RunReportingMemory([] { return false; }));
  EXPECT_THROW(RunReportingMemory([]() -> bool { throw std::logic_error("bug"); }),
               std::logic_error);
  EXPECT_EQ(errors.messages.size(), 1u);
}

}  // namespace
}  // namespace tovin
