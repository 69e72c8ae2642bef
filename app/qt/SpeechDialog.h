#pragma once

#include <vector>

#include "app/SpeechCommand.h"

class QWidget;

namespace tovin {

// The "Speech" options: the voice ("Automatic" first, then the service's voices with their
// language), the speed and the pitch. True for OK, with the values edited.
bool RunSpeechDialog(SpeechValues& values, const std::vector<SpeechVoice>& voices, QWidget* parent);

}  // namespace tovin
