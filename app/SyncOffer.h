#pragma once

#include <string>

#include "core/FilePos.h"

namespace tovin {

class BookState;
class Document;

// The question asked when another machine read further in the open book: "Continue where you
// stopped on NAME (chapter TITLE, paragraph N)?", the chapter being the heading at or before
// the position, left out when there is none.
std::u16string SyncOfferQuestion(const std::u16string& machine, const BookState& state,
                                 Document* document, const FilePos& pos);

}  // namespace tovin
