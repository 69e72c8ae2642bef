#pragma once

#include "app/OptionsCommands.h"

class QWidget;

namespace tovin {

// The options dialogs and About as windows over the frame.
class QtOptionsDialogs : public OptionsDialogs {
 public:
  explicit QtOptionsDialogs(QWidget* parent) : parent_(parent) {}

  bool Display(DisplayValues& values) override;
  bool FileFormat(FileFormatValues& values) override;
  bool Colours(ColorProfile& colours, int& gammaPosition) override;
  bool Misc(MiscValues& values) override;
  void About(const std::u16string& fileInformation) override;

 private:
  QWidget* parent_;
};

}  // namespace tovin
