#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ListBoxModel.h"
#include "app/ListBoxPainter.h"
#include "app/qt/ApplicationImages.h"
#include "platform/qt/QtDrawingSurface.h"

namespace tovin {

// The program's list control: rows two lines high with wrapped main texts, a second text at the
// right of line 2, icons and tree glyphs, scrolled by pixels. The rows and their arithmetic are
// the model's; the control paints them and turns keys, the wheel, the scroll bar and clicks into
// calls on it. It tells its owner about right presses, double clicks and releases on a row (the
// release of a press, not the one that ends a double click); the menu key is a right press on
// the current row.
class XListBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit XListBox(QWidget* parent = nullptr);
  ~XListBox() override;

  void SetTextCallback(ListBoxModel::TextCallback callback);
  // The icons for the items (not owned); none by default.
  void SetImageList(StripImages* images);
  bool AddItem(std::optional<std::u16string_view> text, std::optional<std::u16string_view> text2,
               int image, int level, int data);
  void Clear();
  void Sort();
  void Rebuild();
  void CollapseToLevel(int n);
  int ItemCount() const { return model_.ItemCount(); }
  int CurrentItem() const { return model_.CurrentItem(); }
  int ItemData(int index) const { return model_.ItemData(index); }
  std::optional<std::u16string> ItemText(int index) const { return model_.ItemText(index); }
  void SetCurrentItem(int index);
  void EnsureVisible(int index, bool centre);
  void SetItemText(int index, std::u16string_view text);
  void DeleteItem(int index);

  const ListBoxModel& Model() const { return model_; }
  // A column's text, fetched through the callback when first asked for.
  const std::u16string& Text(int index, int column) { return model_.Text(index, column); }
  // Counts the changes of the rows (built again, sorted, deleted), for what keeps rows by item.
  unsigned RowChanges() const { return rowChanges_; }

 signals:
  // Positions are the control's client coordinates.
  void RightPressed(QPoint position);
  void DoubleClicked(QPoint position);
  void LeftReleased(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void UpdateScrollBar();
  // Repaints what the model says changed, scrolling the pixels when the position moved.
  void Show(const ListBoxModel::Change& change, int oldScroll);
  void ScrollView(int oldScroll);
  void RepaintItem(int index);
  void RowsChanged();

  ListBoxModel model_;
  QtDrawingSurface measuring_;
  ListBoxPainter painter_;
  StripImages* images_ = nullptr;
  StripImages glyphs_;
  bool glyphsLoaded_ = false;
  bool syncing_ = false;      // the scroll bar is being set from the model
  bool leftPressed_ = false;  // a left press on the list waits for its release
  unsigned rowChanges_ = 0;
};

}  // namespace tovin
