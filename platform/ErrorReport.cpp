/*
 * Cuts a message to the length limit, then hands it to the calling thread's innermost KeptErrors,
 * else to the installed sink, else to stderr.
 */
#include "platform/ErrorReport.h"

#include <cstdio>
#include <utility>

#include "platform/Utf.h"

namespace tovin {

namespace {

ErrorSink& CurrentSink() {
  static ErrorSink sink;
  return sink;
}

thread_local KeptErrors* kept = nullptr;

}  // namespace

KeptErrors::KeptErrors() : outer_(std::exchange(kept, this)) {}

// Puts the enclosing keeper back, so keepers must end in reverse order, on the thread that made
// them.
KeptErrors::~KeptErrors() { kept = outer_; }

ErrorSink SetErrorSink(ErrorSink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void ReportErrorText(const std::u16string& message) {
  std::u16string text = message.substr(0, kMaxErrorLength);
  if (kept) {
    kept->messages_.push_back(std::move(text));
    return;
  }
  if (CurrentSink()) {
    CurrentSink()(text);
    return;
  }
  std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

}  // namespace tovin
