#pragma once

#include <QDialog>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;

namespace tovin {

class DictionariesEditor;

// Dialog 175, "Dictionaries": the full paths of the dictionary list, "&Add...", "&Remove", OK
// and Cancel. The buttons work on the editor; browse picks the file to add (empty: none).
class DictionariesDialog : public QDialog {
  Q_OBJECT

 public:
  DictionariesDialog(DictionariesEditor& editor, std::function<std::u16string()> browse,
                     QWidget* parent = nullptr);

  // The selected row, if there is one.
  std::optional<std::size_t> SelectedRow() const;
  QListWidget& List() { return *list_; }
  // The two buttons, as they run; public for tests, which answer the browser themselves.
  void Add();
  void Remove();

 private:
  // The editor's rows, with the row selected again when one is given.
  void ShowRows(std::optional<std::size_t> selected = std::nullopt);

  DictionariesEditor& editor_;
  std::function<std::u16string()> browse_;
  QListWidget* list_;
  QPushButton* add_;
};

// Runs the dialog modally: the row selected when OK closed it (none when no row was), or
// nothing on Cancel.
std::optional<std::optional<std::size_t>> RunDictionariesDialog(
    DictionariesEditor& editor, std::function<std::u16string()> browse, QWidget* parent);

}  // namespace tovin
