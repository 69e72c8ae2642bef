#pragma once

#include <string>
#include <vector>

#include "layout/FocusMark.h"
#include "layout/Gauge.h"
#include "layout/LineRecord.h"
#include "platform/Geometry.h"

namespace tovin {

class Book;
class TextFormatter;

// The page geometry the reading view computes from its window, in page coordinates of the
// unrotated page.
struct PageGeometry {
  int pageWidth = 1;     // W: the client width, or its height at 900 and 2700
  int clientHeight = 1;  // H: the client height, or its width at 900 and 2700
  int columns = 1;
  int columnWidth = 1;  // pageWidth / columns, at least 1
  int margin = 0;
  int gaugeHeight = 0;
  bool gaugeVisible = false;

  // The formatter's column height: what the gauge leaves, at least 1.
  int TextHeight() const;
  Rect ColumnRect(int column) const;
  Rect GaugeRect() const { return {0, clientHeight - gaugeHeight, pageWidth, clientHeight}; }
};

// Everything the page renderer paints, as the reading view keeps it.
struct PageScene {
  Book* document = nullptr;
  TextFormatter* formatter = nullptr;
  Rect client;  // the window's client rectangle
  PageGeometry geometry;
  GaugeState gauge;
  bool autoscrollOn = false;
  int autoscrollDelay = 800000;  // microseconds

  bool inputVisible = false;
  std::u16string inputText;
  Rect inputBox;

  bool popupVisible = false;
  Rect popupBox;
  std::vector<LineRecord> popupLines;

  FocusMark focus;
};

}  // namespace tovin
