#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <cstdint>

#include "view/KeyGrab.h"

class QLabel;

namespace tovin {

// The "Grab key" window: "Press any key..." until every key pressed has been released again.
class GrabKeyDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GrabKeyDialog(QWidget* parent = nullptr);
  ~GrabKeyDialog() override;

  // The smallest key released while the window was open (Enter for the Action key), or 0.
  std::uint32_t Key() const { return grab_.Result(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Recorded();

  QLabel* text_;
  KeyGrab grab_;
  QBasicTimer timer_;
};

// Runs the grab window and answers the key captured, 0 when none or when Escape closed it.
std::uint32_t GrabKey(QWidget* parent);

}  // namespace tovin
