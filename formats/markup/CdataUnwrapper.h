#pragma once

#include <string>
#include <string_view>

namespace tovin {

// CDATA sections of a document read as HTML turned into the text they hold, as XML reads them
// (the HTML parser would take their markers for broken tags): "<![CDATA[a<b]]>" becomes
// "a&lt;b". Comments pass unchanged, and so does everything else. Works on UTF-8 in pieces of
// any size; what the pieces make together does not depend on where they are cut.
class CdataUnwrapper {
 public:
  // Appends the text of the piece to out; last ends the document.
  void Unwrap(std::string_view text, bool last, std::string& out);
  // Whether a CDATA section has been turned into its text, so that what came out differs from
  // what went in.
  bool Altered() const { return altered_; }

 private:
  enum class State { Markup, Comment, Cdata };

  State state_ = State::Markup;
  bool altered_ = false;
  // The end of the last piece that may start a marker the next one completes.
  std::string held_;
};

}  // namespace tovin
