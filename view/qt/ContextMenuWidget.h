#pragma once

#include <QEventLoop>
#include <QWidget>

#include "view/ContextMenuWindow.h"

namespace tovin {

class FontCache;

// The window of the view's context menu: a child of the view that holds the mouse and the focus
// while it runs, hands its events to the menu and paints it through the view's rotation.
class ContextMenuWidget : public QWidget {
  Q_OBJECT

 public:
  ContextMenuWidget(ContextMenuWindow& menu, FontCache& cache, QWidget* view);

  // Shows the menu at a rectangle of the view and runs it: the chosen command or 0.
  unsigned Run(const QRect& rect);
  const ContextMenuWindow& Window() const { return menu_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Apply(const ContextMenuWindow::Outcome& outcome);

  ContextMenuWindow& menu_;
  FontCache& cache_;
  MenuColours colours_;
  QEventLoop loop_;
  bool running_ = false;
  unsigned result_ = 0;
};

// Runs a measured menu as a child of the view at a rectangle of the view's window.
unsigned RunContextMenu(ContextMenuWindow& menu, const Rect& window, QWidget* view);

}  // namespace tovin
