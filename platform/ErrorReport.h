#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

namespace tovin {

// Where messages meant for the user go: a message box in the reader, stderr in the tool, a
// recorder in tests.
using ErrorSink = std::function<void(const std::u16string& message)>;

// Installs a sink and returns the one it replaces. Without a sink, messages go to stderr.
ErrorSink SetErrorSink(ErrorSink sink);

// The longest message shown; longer ones are cut.
inline constexpr std::size_t kMaxErrorLength = 2047;

void ReportErrorText(const std::u16string& message);

// While one lives, what this thread reports is kept here rather than shown: work on a worker
// thread, whose messages the thread that owns the window shows in their place among its own, or
// work whose failure its caller tells in its own words. Nested ones keep their own.
class KeptErrors {
 public:
  KeptErrors();
  ~KeptErrors();
  KeptErrors(const KeptErrors&) = delete;
  KeptErrors& operator=(const KeptErrors&) = delete;

  // Every message kept, in order; the first is what a caller that tells the failure reads.
  const std::vector<std::u16string>& Messages() const { return messages_; }
  std::u16string First() const { return messages_.empty() ? std::u16string() : messages_.front(); }

 private:
  friend void ReportErrorText(const std::u16string& message);
  KeptErrors* outer_;
  std::vector<std::u16string> messages_;
};

template <typename... Args>
void ReportError(std::u16string_view format, const Args&... args) {
  ReportErrorText(FormatText(format, {FormatArg(args)...}, kMaxErrorLength));
}

}  // namespace tovin
