#pragma once

#include <functional>
#include <string>

#include "app/OptionsRules.h"
#include "view/CommandTarget.h"

namespace tovin {

class ColorProfile;
class FontCache;
class ViewController;

// The dialogs behind the Options menu and About: each edits the values it is given and answers
// true for OK.
class OptionsDialogs {
 public:
  virtual ~OptionsDialogs() = default;
  virtual bool Display(DisplayValues& values) = 0;
  virtual bool FileFormat(FileFormatValues& values) = 0;
  // Edits the working colours of the table and the gamma bar's position.
  virtual bool Colours(ColorProfile& colours, int& gammaPosition) = 0;
  virtual bool Misc(MiscValues& values) = 0;
  virtual void About(const std::u16string& fileInformation) = 0;
};

// "Display..." (32773), "File format..." (32774), "Colors: Change..." (32794), "General..."
// (32808) and "About..." (57664): run their dialogs with the values in use and apply what OK
// changed. The frame asks it after the view.
class OptionsCommands : public CommandTarget {
 public:
  OptionsCommands(std::function<ViewController*()> view, OptionsDialogs& dialogs,
                  ColorProfile& colours, FontCache& cache)
      : view_(std::move(view)), dialogs_(dialogs), colours_(colours), cache_(cache) {}

  bool OnCommand(unsigned id) override;
  // Enabled while a book is shown; "File format..." not while the dictionary is.
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  std::function<ViewController*()> view_;
  OptionsDialogs& dialogs_;
  ColorProfile& colours_;
  FontCache& cache_;
};

}  // namespace tovin
