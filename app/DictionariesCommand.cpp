/*
 * Lets the user edit a copy of the stored dictionary list and stores it only on OK.
 */
#include "app/DictionariesCommand.h"

#include "app/DictionariesEditor.h"
#include "dict/DictionaryList.h"
#include "resources/CommandIds.h"
#include "view/ViewController.h"

namespace tovin {

bool DictionariesCommand::OnCommand(unsigned id) {
  if (id != command::kConfigureDictionaries) return false;
  DictionariesEditor editor(ReadDictionaryList());
  const std::optional<std::optional<std::size_t>> selected = run_(editor);
  if (!selected) return true;
  // Accept stores the setting before the view is told, so the view can read the new list.
  editor.Accept(*selected);
  if (ViewController* view = view_()) view->DictionaryListChanged();
  return true;
}

bool DictionariesCommand::OnUpdateCommand(unsigned id, CommandState&) {
  return id == command::kConfigureDictionaries;
}

}  // namespace tovin
