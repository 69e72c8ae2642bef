#pragma once

#include <string_view>

namespace tovin {

// What a markup parser tells the reader it feeds, whichever parser it is: elements by their
// expanded names ("uri|local", the bare local name when it has no namespace), an element's end
// by its name ended by a zero (most readers never measure it), attributes as name/value pairs
// (expanded names too) ending in a null name, character data as UTF-8 in
// pieces of any size. A handler may throw; the parser then stops and the exception reaches the
// caller of the parse.
class MarkupHandler {
 public:
  virtual ~MarkupHandler() = default;

  virtual void StartElement(std::string_view name, const char** attributes) = 0;
  virtual void EndElement(const char* name) = 0;
  virtual void Text(std::string_view text) = 0;
  // A CDATA section starts (true) or ends: its text is not markup.
  virtual void CdataSection(bool) {}
  // The encoding the document's XML declaration names (empty when it names none).
  virtual void Declaration(std::string_view) {}
};

}  // namespace tovin
