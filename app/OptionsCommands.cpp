/*
 * Runs the options dialogs on working copies: the values in use are read, the dialog edits them,
 * and the rules in OptionsRules store them after OK, so cancelling leaves the settings as they
 * were. The view is asked for anew with each command; without one, or without a book, an options
 * command counts as handled but does nothing.
 */
#include "app/OptionsCommands.h"

#include "core/TextFile.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {

namespace {

bool IsOptionsCommand(unsigned id) {
  return id == command::kDisplay || id == command::kFileFormat || id == command::kColoursChange ||
         id == command::kGeneral || id == command::kAbout;
}

}  // namespace

bool OptionsCommands::OnCommand(unsigned id) {
  if (!IsOptionsCommand(id)) return false;
  ViewController* view = view_();
  Book* book = view ? view->GetDocument() : nullptr;
  if (!book) return true;
  switch (id) {
    case command::kDisplay: {
      DisplayValues values = CurrentDisplay(*view);
      if (dialogs_.Display(values)) ApplyDisplay(*view, values);
      break;
    }
    case command::kFileFormat: {
      // Checked here as well as in OnUpdateCommand, so that a command sent while its menu item is
      // disabled opens no dialog.
      if (!CanChooseFileFormat(*view)) break;
      FileFormatValues values = CurrentFileFormat(*book);
      if (dialogs_.FileFormat(values)) ApplyFileFormat(*view, values);
      break;
    }
    case command::kColoursChange: {
      // Working colours left over from a cancelled dialog would otherwise show up again and be
      // applied by the next OK.
      for (int k = 0; k < ColorProfile::kCount; ++k) colours_.SetWorking(k, colours_.Get(k));
      int position = GammaPosition(GetParameter(parameter::kGamma));
      if (dialogs_.Colours(colours_, position) && ApplyColours(colours_, position)) {
        book->Main().ReleaseImages();
        view->RepaintAll();
      }
      break;
    }
    case command::kGeneral: {
      MiscValues values = CurrentMisc(*view);
      if (dialogs_.Misc(values)) ApplyMisc(*view, cache_, values);
      break;
    }
    case command::kAbout:
      dialogs_.About(FileInformation(*book, view->BookPosition()));
      break;
  }
  return true;
}

bool OptionsCommands::OnUpdateCommand(unsigned id, CommandState& state) {
  if (!IsOptionsCommand(id)) return false;
  ViewController* view = view_();
  state.enabled =
      view && view->GetDocument() && (id != command::kFileFormat || CanChooseFileFormat(*view));
  return true;
}

}  // namespace tovin
