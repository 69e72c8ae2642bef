#pragma once

namespace tovin {

// The reading view's paragraphs and jumps as the input handlers need them.
class PageNavigator {
 public:
  virtual ~PageNavigator() = default;
  // The body of the page's first position (-1 for the dictionary article).
  virtual int PageBody() const = 0;
  virtual int ParagraphCount(int body) const = 0;
  virtual int ParagraphLength(int body, int paragraph) const = 0;
  // The paragraph that holds a character position of the body.
  virtual int ParagraphAt(int body, int position) const = 0;
  virtual void PushHistory() = 0;
  // Lays the page out from the position, without a history entry.
  virtual void GoTo(int paragraph, int offset, int body) = 0;
};

// Jumps to n percent of the paragraphs of the page's body, with a history entry; n above 100 (or
// below 0) does nothing. The target is always in the main body.
void JumpToPercent(PageNavigator& navigator, int n);

}  // namespace tovin
