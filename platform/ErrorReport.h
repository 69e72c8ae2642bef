#pragma once

#include <functional>
#include <string>
#include <string_view>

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
// thread, or work whose failure its caller tells in its own words. Nested ones keep their own.
class KeptErrors {
 public:
  KeptErrors();
  ~KeptErrors();
  KeptErrors(const KeptErrors&) = delete;
  KeptErrors& operator=(const KeptErrors&) = delete;

  // The first message kept; empty when there was none.
  const std::u16string& First() const { return first_; }

 private:
  friend void ReportErrorText(const std::u16string& message);
  KeptErrors* outer_;
  std::u16string first_;
};

template <typename... Args>
void ReportError(std::u16string_view format, const Args&... args) {
  ReportErrorText(FormatText(format, {FormatArg(args)...}, kMaxErrorLength));
}

}  // namespace tovin
