/*
 * Checks that queued commands come out oldest first while the last one queued stays readable until
 * the queue is empty, when taking gives nullopt and the last queued command reads 0 again.
 */
#include <gtest/gtest.h>

#include "resources/CommandIds.h"
#include "view/CommandQueue.h"

namespace tovin {
namespace {

TEST(CommandQueueTest, FirstInFirstOutWithTheLastQueuedVisible) {
  CommandQueue queue;
  EXPECT_EQ(queue.LastQueuedCommand(), 0u);
  queue.QueueCommand(action::kPageForward);
  queue.QueueCommand(action::kPageBack);
  EXPECT_EQ(queue.LastQueuedCommand(), action::kPageBack);
  EXPECT_EQ(queue.TakeNext(), action::kPageForward);
  EXPECT_EQ(queue.LastQueuedCommand(), action::kPageBack);
  EXPECT_EQ(queue.TakeNext(), action::kPageBack);
  EXPECT_EQ(queue.TakeNext(), std::nullopt);
  EXPECT_EQ(queue.LastQueuedCommand(), 0u);
}

}  // namespace
}  // namespace tovin
