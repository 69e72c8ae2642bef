#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace tovin {

// Dialog 179, "Add bookmark" (titled "Edit bookmark" when it edits one): the proposed text in a
// multi-line edit under "Bookmark text:", OK and Cancel. Any text is accepted, the empty one
// included. Lines are separated by CR LF in the texts it takes and gives, as bookmark texts keep
// them.
class AddBookmarkDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AddBookmarkDialog(std::u16string_view proposed, QWidget* parent = nullptr,
                             std::u16string_view title = u"Add bookmark",
                             std::u16string_view label = u"Bookmark text:");

  std::u16string Text() const;

 private:
  QPlainTextEdit* text_;
};

// Run the dialog modally, for a new bookmark or on an existing one's text: the text on OK,
// nothing on Cancel.
std::optional<std::u16string> RunAddBookmarkDialog(std::u16string_view proposed, QWidget* parent);
std::optional<std::u16string> RunEditBookmarkDialog(std::u16string_view text, QWidget* parent);
// The same dialog for a highlight's note, titled "Note".
std::optional<std::u16string> RunNoteDialog(std::u16string_view note, QWidget* parent);

}  // namespace tovin
