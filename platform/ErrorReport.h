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

// While it lives, what is reported on the thread that made it is kept in it instead of going
// to the sink: a worker thread's messages are shown by the thread that owns the window, in
// their place among its own. One at a time on a thread.
class KeptErrors {
 public:
  KeptErrors();
  ~KeptErrors();
  KeptErrors(const KeptErrors&) = delete;
  KeptErrors& operator=(const KeptErrors&) = delete;

  const std::vector<std::u16string>& Messages() const { return messages_; }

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
