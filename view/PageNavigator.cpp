/*
 * Turns a percentage into a paragraph number: 50 percent of 240 paragraphs is paragraph 120.
 */
#include "view/PageNavigator.h"

#include <cstdint>

namespace tovin {

void JumpToPercent(PageNavigator& navigator, int n) {
  if (n < 0 || n > 100) return;
  navigator.PushHistory();
  std::int64_t count = navigator.ParagraphCount(navigator.PageBody());
  navigator.GoTo(static_cast<int>(n * count / 100), 0, 0);
}

}  // namespace tovin
