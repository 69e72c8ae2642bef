/*
 * Checks that commands leave the queue in order of arrival, that looking at the last one doesn't
 * remove it, and that an empty queue gives 0 or nullopt.
 */
#include "view/CommandQueue.h"

#include <gtest/gtest.h>

namespace tovin {
namespace {

TEST(CommandQueueTest, FirstInFirstOutWithTheLastQueuedVisible) {
  CommandQueue queue;
  EXPECT_EQ(queue.LastQueuedCommand(), 0u);
  queue.QueueCommand(113);
  queue.QueueCommand(112);
  EXPECT_EQ(queue.LastQueuedCommand(), 112u);
  EXPECT_EQ(queue.TakeNext(), 113u);
  EXPECT_EQ(queue.LastQueuedCommand(), 112u);
  EXPECT_EQ(queue.TakeNext(), 112u);
  EXPECT_EQ(queue.TakeNext(), std::nullopt);
  EXPECT_EQ(queue.LastQueuedCommand(), 0u);
}

}  // namespace
}  // namespace tovin
