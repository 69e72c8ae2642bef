#pragma once

#include "app/SpeechCommand.h"

class QWidget;

namespace tovin {

// The "Speech" options: the voice (from the choices, filled in while the dialog is open when the
// service answers late), the speed and the pitch. True for OK, with the values edited.
bool RunSpeechDialog(SpeechValues& values, VoiceChoices& voices, QWidget* parent);

}  // namespace tovin
