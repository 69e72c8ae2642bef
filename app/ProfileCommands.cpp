/*
 * Turns profile commands into calls on the colour table and repaints once at the end if the
 * colours may have changed. Picking a profile or high contrast counts as a change without a check;
 * the other calls report it themselves, and one that answers false leaves the page alone.
 */
#include "app/ProfileCommands.h"

#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"

namespace tovin {

bool ProfileCommands::OnCommand(unsigned id) {
  bool changed = false;
  if (id >= command::kProfileFirst && id <= command::kProfileLast) {
    colours_.SelectProfile(static_cast<int>(id - command::kProfileFirst));
    changed = true;
  } else if (id == action::kNextProfile) {
    changed = colours_.NextProfile();
  } else if (id == command::kNewProfile) {
    changed = colours_.NewProfile(prompt_);
  } else if (id == command::kDeleteProfile) {
    changed = colours_.DeleteProfile();
  } else if (id == command::kHighContrast) {
    colours_.ChooseHighContrast();
    changed = true;
  } else {
    return false;
  }
  if (changed) repaintAll_();
  return true;
}

bool ProfileCommands::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id == command::kDeleteProfile) {
    state.enabled = colours_.CurrentProfile() != 0;
    return true;
  }
  // These are recognised without touching state, so what the caller put there stands.
  return id == action::kNextProfile || id == command::kNewProfile || id == command::kHighContrast ||
         (id >= command::kProfileFirst && id <= command::kProfileLast);
}

}  // namespace tovin
