#pragma once

#include <QImage>

#include "platform/qt/QtDrawingSurface.h"
#include "view/ViewHost.h"

namespace tovin {

// A reading view without a window, painting into an image: what the tool renders pages with.
// Paints go straight into the image; timers and titles are not needed and are ignored, and
// with no window there is no input that could queue a command, select or open a menu.
class ImageViewHost : public ViewHost {
 public:
  explicit ImageViewHost(QImage& image) : image_(image) {}

  void Invalidate(const Rect&) override {}
  void PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) override;
  DrawingSurface& MeasuringSurface() override { return measuring_; }
  bool HasFocus() const override { return false; }
  void StartTimer(int, int) override {}
  void KillTimer(int) override {}
  void SetTitle(std::u16string_view) override {}
  void QueueCommand(unsigned) override {}
  unsigned LastQueuedCommand() const override { return 0; }
  void SetClipboardText(std::u16string_view) override {}
  void Beep() override {}
  void SetWaitCursor(bool) override {}
  unsigned RunContextMenu(ContextMenuWindow&, const Rect&) override { return 0; }

 private:
  QImage& image_;
  QtDrawingSurface measuring_;
};

}  // namespace tovin
