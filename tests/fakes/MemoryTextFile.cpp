/*
 * Keeps a book as a list of paragraphs and answers the layout's questions about text, positions,
 * tables and pictures from it. Everything that adds text ends in Add, which also extends starts_,
 * the running sum of lengths that turns positions into paragraphs and back. Tables are built in
 * order, BeginTable, then BeginRow before the cells of each row, then EndTable, and the building
 * calls work on the newest table. MemoryDocument attaches such a book to a real document opened on
 * an empty file.
 */
#include "fakes/MemoryTextFile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/Utf.h"

namespace tovin::testing {

MemoryTextFile::MemoryTextFile() : TextFile(TextFileSetup{}) {}

// starts_ holds one entry more than paragraphs_: after lengths 5 and 3 it is 0, 5, 8, the last
// being the end of the text. The length is taken before the paragraph is moved away.
int MemoryTextFile::Add(Paragraph paragraph) {
  starts_.push_back(starts_.back() + paragraph.Length());
  paragraphs_.push_back(std::move(paragraph));
  return static_cast<int>(paragraphs_.size()) - 1;
}

int MemoryTextFile::AddText(std::u16string_view text, std::uint8_t flags) {
  Paragraph paragraph{std::u16string(text)};
  paragraph.flags = flags;
  return Add(std::move(paragraph));
}

int MemoryTextFile::AddPicture(std::u16string name) {
  return Add(Paragraph::Picture(std::move(name)));
}

void MemoryTextFile::SetPicture(std::u16string name, int width, int height) {
  pictures_[std::move(name)] = {width, height};
}

// Keeps the look but resets the counts, which BeginRow, AddCell and EndTable fill in. tables_ and
// rows_ grow together, so one table number indexes both.
int MemoryTextFile::BeginTable(const TableShape& look) {
  TableShape shape = look;
  shape.firstParagraph = ParagraphCount(0);
  shape.paragraphCount = shape.rows = shape.columns = 0;
  tables_.push_back(shape);
  rows_.emplace_back();
  return static_cast<int>(tables_.size()) - 1;
}

void MemoryTextFile::BeginRow(int bandStart) {
  std::vector<TableRow>& rows = rows_.back();
  const int row = static_cast<int>(rows.size());
  rows.push_back({ParagraphCount(0), bandStart < 0 ? row : bandStart});
  tables_.back().rows = row + 1;
}

int MemoryTextFile::AddCell(Paragraph paragraph, TableCell place) {
  TableShape& shape = tables_.back();
  place.table = static_cast<int>(tables_.size()) - 1;
  // Without a BeginRow first, this would be -1.
  place.row = shape.rows - 1;
  // A cell in column 1 spanning 2 makes the table at least 3 columns wide.
  shape.columns = std::max(shape.columns, place.column + place.columnSpan);
  paragraph.cell = place;
  return Add(std::move(paragraph));
}

void MemoryTextFile::EndTable() {
  TableShape& shape = tables_.back();
  shape.paragraphCount = ParagraphCount(0) - shape.firstParagraph;
}

int MemoryTextFile::AddGrid(const std::vector<std::vector<std::u16string>>& rows,
                            const TableShape& look) {
  const int table = BeginTable(look);
  for (const std::vector<std::u16string>& row : rows) {
    BeginRow();
    for (std::size_t c = 0; c < row.size(); ++c) {
      TableCell place;
      place.column = static_cast<std::uint16_t>(c);
      AddCell(Paragraph(row[c]), place);
    }
  }
  EndTable();
  return table;
}

bool MemoryTextFile::GetTable(int, int table, TableShape& out) {
  if (table < 0 || table >= static_cast<int>(tables_.size())) return false;
  out = tables_[static_cast<std::size_t>(table)];
  return true;
}

bool MemoryTextFile::GetTableRow(int, int table, int row, TableRow& out) {
  if (table < 0 || table >= static_cast<int>(tables_.size())) return false;
  const TableShape& shape = tables_[static_cast<std::size_t>(table)];
  const std::vector<TableRow>& rows = rows_[static_cast<std::size_t>(table)];
  if (row < 0 || row > static_cast<int>(rows.size())) return false;
  // The row number just past the last one is answered too, with the paragraph after the table, so
  // a row's paragraphs run up to the start of the next row even for the last.
  out = row == static_cast<int>(rows.size())
            ? TableRow{shape.firstParagraph + shape.paragraphCount, row}
            : rows[static_cast<std::size_t>(row)];
  return true;
}

Paragraph MemoryTextFile::GetParagraph(int, int para) {
  if (para < 0 || para >= ParagraphCount(0)) return {};
  return paragraphs_[para];
}

int MemoryTextFile::ParagraphCount(int) { return static_cast<int>(paragraphs_.size()); }

int MemoryTextFile::ParagraphLength(int, int para) {
  if (para < 0 || para >= ParagraphCount(0)) return 0;
  return paragraphs_[para].Length();
}

int MemoryTextFile::ParagraphStart(int, int para) {
  // A paragraph number past the end gives the end of the text, a negative one gives 0.
  return starts_[std::clamp(para, 0, ParagraphCount(0))];
}

int MemoryTextFile::EndPosition(int) { return starts_.back(); }

int MemoryTextFile::ParagraphAt(int, int position) {
  if (position < 0 || position > starts_.back()) return 0;
  // Finds the first start beyond the position and steps back one: with starts 0, 5, 8, position 5
  // gives paragraph 1. Where an empty paragraph shares its start with the next, the later one
  // wins.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<int>(after - starts_.begin()) - 1;
}

bool MemoryTextFile::GetImage(std::u16string_view name, DrawingSurface&, int maxWidth,
                              int maxHeight, int rotation, ImageResult& out) {
  // Logged before the lookup, so requests that fail are recorded as well.
  imageRequests.push_back({std::u16string(name), maxWidth, maxHeight, rotation});
  auto found = pictures_.find(name);
  if (found == pictures_.end() || maxWidth < 1 || maxHeight < 1) return false;
  auto [width, height] = found->second;
  // The width is fitted first, then the height of the result: 400x300 within 200x100 becomes
  // 200x150, then 133x100. The floor of 1 keeps a very thin picture from vanishing.
  if (width > maxWidth) {
    height = std::max(1, height * maxWidth / width);
    width = maxWidth;
  }
  if (height > maxHeight) {
    width = std::max(1, width * maxHeight / height);
    height = maxHeight;
  }
  out = {nullptr, width, height};
  return true;
}

MemoryDocument::MemoryDocument() {
  std::filesystem::path empty = settings_.Dir().File("empty.txt");
  // The temporary stream creates the file and closes it before Book::Open reads it.
  std::ofstream{empty};
  document_ = Book::Open(FromUtf8(empty.string()));
  if (!document_) throw std::runtime_error("cannot open an empty document");
  document_->SetSecondary(&text_);
}

// Members go in reverse order, so document_ is gone before the text_ it was given a pointer to,
// and before the settings.
MemoryDocument::~MemoryDocument() = default;

}  // namespace tovin::testing
