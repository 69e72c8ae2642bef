#pragma once

#include <functional>

#include "view/CommandTarget.h"

namespace tovin {

class ColorProfile;
class TextInputPrompt;

// The colour-profile commands: 131 "Next color profile", 610-710 (pick profile n), 32839 "New
// profile...", 32840 "Delete profile" and 32870, the "High contrast" profile not yet stored, each
// repainting the page when the colours changed.
class ProfileCommands : public CommandTarget {
 public:
  ProfileCommands(ColorProfile& colours, TextInputPrompt& prompt, std::function<void()> repaintAll)
      : colours_(colours), prompt_(prompt), repaintAll_(std::move(repaintAll)) {}

  bool OnCommand(unsigned id) override;
  // "Delete profile" is enabled only while a user profile is current.
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  ColorProfile& colours_;
  TextInputPrompt& prompt_;
  std::function<void()> repaintAll_;
};

}  // namespace tovin
