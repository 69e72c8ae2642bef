/*
 * Turns colour-profile command ids into calls on the colour profiles and repaints the page after a
 * change. OnCommand and OnUpdateCommand claim the same ids, so what can be enabled here can also
 * be run.
 */
#include "app/ProfileCommands.h"

#include "settings/ColorProfile.h"
#include "resources/MenuTables.h"

namespace tovin {

namespace {
constexpr unsigned kNextProfileAction = 131;
}  // namespace

// True means the id belongs here, even when nothing changed; a foreign id gives false and is left
// to other targets.
bool ProfileCommands::OnCommand(unsigned id) {
  bool changed = false;
  if (id >= command::kProfileFirst && id <= command::kProfileLast) {
    // Ids count from the first profile: with the range starting at 610, id 612 selects profile 2.
    colors_.SelectProfile(static_cast<int>(id - command::kProfileFirst));
    changed = true;
  } else if (id == kNextProfileAction) {
    changed = colors_.NextProfile();
  } else if (id == command::kNewProfile) {
    changed = colors_.NewProfile(prompt_);
  } else if (id == command::kDeleteProfile) {
    changed = colors_.DeleteProfile();
  } else {
    return false;
  }
  if (changed) repaintAll_();
  return true;
}

bool ProfileCommands::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id == command::kDeleteProfile) {
    state.enabled = colors_.CurrentProfile() != 0;
    return true;
  }
  return id == kNextProfileAction || id == command::kNewProfile ||
         (id >= command::kProfileFirst && id <= command::kProfileLast);
}

}  // namespace tovin
