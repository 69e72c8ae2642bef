#include "core/Document.h"
#include "layout/TextFormatter.h"

// Headings and what the book keeps with what follows never end a column: forwards they go on to
// the next column, backwards a column does not begin right below them. A run of them that begins
// a column stays where it is, so that a run taller than a column still pages.
namespace tovin {
namespace {

bool IsBlank(const LineRecord& line) {
  return !(line.flags & (LineImage | LineCell)) && (line.text.empty() || line.text == u" ");
}

}  // namespace

void TextFormatter::KeepWithNext(std::size_t first, unsigned placed, FilePos& pos) {
  if (pos.para >= ParagraphCount(pos.body)) return;
  // The page ends before a paragraph that begins one: what stands above it stays.
  if (placed & flow_.Sensitivity(ForLayout(pos.body, pos.para))) return;
  std::size_t cut = lines_.size();
  for (std::size_t k = lines_.size(); k > first; --k) {
    const LineRecord& line = lines_[k - 1];
    if (IsBlank(line)) continue;
    if ((line.flags & (LineImage | LineCell)) ||
        !ParagraphFlow::KeepsWithNext(ForLayout(line.position.body, line.position.para)))
      break;
    cut = k - 1;
  }
  if (cut == lines_.size() || cut == first) return;
  pos = lines_[cut].position;
  lines_.resize(cut);
}

std::size_t TextFormatter::KeptCut(const std::vector<Piece>& pieces, std::size_t top) {
  auto blank = [](const Piece& piece) { return !piece.IsBand() && IsBlank(piece.line); };
  std::size_t above = top;
  while (above > 0 && blank(pieces[above - 1])) --above;
  if (above == 0 || top >= pieces.size() || !pieces[above - 1].keeps) return top;
  // The column begins after them and the line that follows them, which goes with them.
  std::size_t cut = top;
  while (cut < pieces.size() && (pieces[cut].keeps || blank(pieces[cut]))) ++cut;
  if (cut + 1 >= pieces.size() || pieces[cut].IsBand()) return top;
  return cut + 1;
}

}  // namespace tovin
