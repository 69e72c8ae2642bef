#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/TextFile.h"
#include "fakes/TempDir.h"
#include "records/Book.h"

namespace tovin::testing {

// A book held in memory for layout tests: one body of paragraphs given as text and attributes,
// and pictures of given natural sizes, scaled down (keeping their proportions) to the limits of
// every request. The body number of a request is ignored.
class MemoryTextFile : public TextFile {
 public:
  MemoryTextFile();

  // Each answers the index of the new paragraph.
  int Add(Paragraph paragraph);
  int AddText(std::u16string_view text, std::uint8_t flags = 0);
  // A picture paragraph showing the named picture.
  int AddPicture(std::u16string name);
  void SetPicture(std::u16string name, int width, int height);

  // A table whose cells are the paragraphs added until EndTable, their places as given; the
  // shape's paragraphs, rows and columns are counted. Answers the table's number.
  int BeginTable(const TableShape& look = {});
  // A row begins with the next paragraph; bandStart -1 for a band of its own.
  void BeginRow(int bandStart = -1);
  // A cell's paragraph in the current row, its table and row filled in.
  int AddCell(Paragraph paragraph, TableCell place = {});
  void EndTable();
  // A table of rows of one-paragraph cells, a column each.
  int AddGrid(const std::vector<std::vector<std::u16string>>& rows, const TableShape& look = {});

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override;
  bool GetTable(int body, int table, TableShape& out) override;
  bool GetTableRow(int body, int table, int row, TableRow& out) override;

  struct ImageRequest {
    std::u16string name;
    int maxWidth = 0;
    int maxHeight = 0;
    int rotation = 0;
  };
  std::vector<ImageRequest> imageRequests;

 private:
  std::vector<Paragraph> paragraphs_;
  std::vector<int> starts_{0};
  std::map<std::u16string, std::pair<int, int>, std::less<>> pictures_;
  std::vector<TableShape> tables_;
  std::vector<std::vector<TableRow>> rows_;
};

// A Document showing an in-memory book the way the reader shows a dictionary: the document of
// an empty file with the book as its secondary text, body -1. Settings go to a fresh store.
class MemoryDocument {
 public:
  static constexpr int kBody = -1;

  MemoryDocument();
  ~MemoryDocument();

  MemoryTextFile& Text() { return text_; }
  Document& Doc() { return *document_; }

 private:
  ScopedSettings settings_;
  MemoryTextFile text_;
  std::unique_ptr<Book> document_;
};

}  // namespace tovin::testing
