/*
 * Copies markup through while replacing CDATA sections with escaped text, as a three-state machine
 * that outlives each call. A tail that could be the start of a marker is held back and put before
 * the next piece, so the pieces must come in order and the final one must be marked last, or that
 * tail is lost.
 */
#include "formats/markup/CdataUnwrapper.h"

#include <algorithm>

namespace tovin {

namespace {

constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";

// How many of the text's last characters begin the marker (never all of it).
std::size_t PartialMarker(std::string_view text, std::string_view marker) {
  // Tries the longest tail first: "a<!" against "<!--" gives 2.
  for (std::size_t n = std::min(text.size(), marker.size() - 1); n > 0; --n)
    if (text.substr(text.size() - n) == marker.substr(0, n)) return n;
  return 0;
}

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
}

}  // namespace

void CdataUnwrapper::Unwrap(std::string_view piece, bool last, std::string& out) {
  std::string joined = std::move(held_);
  held_.clear();
  joined.append(piece);
  std::string_view text = joined;
  while (!text.empty()) {
    if (state_ == State::Markup) {
      std::size_t comment = text.find(kCommentStart), cdata = text.find(kCdataStart);
      std::size_t at = std::min(comment, cdata);
      if (at == std::string_view::npos) {
        // Both markers begin with "<!", so the longer match is held: after "x<![" the comment
        // marker matches nothing and the CDATA one 3 characters. On the last piece nothing can
        // complete a marker, so all is written.
        std::size_t keep =
            last ? 0
                 : std::max(PartialMarker(text, kCommentStart), PartialMarker(text, kCdataStart));
        out.append(text.substr(0, text.size() - keep));
        held_.assign(text.substr(text.size() - keep));
        return;
      }
      // Whichever marker comes first wins, so a CDATA marker within a comment stays as it is.
      if (at == comment) {
        out.append(text.substr(0, at + kCommentStart.size()));
        text.remove_prefix(at + kCommentStart.size());
        state_ = State::Comment;
      } else {
        out.append(text.substr(0, at));
        text.remove_prefix(at + kCdataStart.size());
        state_ = State::Cdata;
        altered_ = true;
      }
      continue;
    }
    std::string_view end = state_ == State::Comment ? kCommentEnd : kCdataEnd;
    std::size_t at = text.find(end);
    std::string_view inside = text.substr(0, at);
    std::size_t keep = at == std::string_view::npos && !last ? PartialMarker(text, end) : 0;
    // Without an end marker, inside runs to the end of the text, so the held tail is cut off lest
    // it be written twice.
    inside.remove_suffix(at == std::string_view::npos ? keep : 0);
    if (state_ == State::Comment) {
      out.append(inside);
      if (at != std::string_view::npos) out.append(end);
    } else {
      AppendEscaped(inside, out);
    }
    if (at == std::string_view::npos) {
      held_.assign(text.substr(text.size() - keep));
      return;
    }
    text.remove_prefix(at + end.size());
    state_ = State::Markup;
  }
}

}  // namespace tovin
