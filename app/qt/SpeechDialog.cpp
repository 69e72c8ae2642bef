/*
 * Runs a modal form for the voice, speed and pitch, and copies the edits to the caller's values
 * only when it is accepted. The voice box is filled once before the dialog opens and again from
 * the change callback, which can arrive while exec() runs its event loop. That callback holds
 * references to locals here, so it is registered for this call alone.
 */
#include "app/qt/SpeechDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

QSlider* MakeSlider(int value, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(-100, 100);
  slider->setSingleStep(5);
  slider->setPageStep(25);
  slider->setTickInterval(50);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(value);
  return slider;
}

// The choices in the box, the one chosen kept chosen.
void Fill(QComboBox& box, const VoiceChoices& voices, const QString& chosen) {
  // Clearing and adding rows moves the current index on the way, so the box stays silent until the
  // refill is done.
  const QSignalBlocker quiet(box);
  box.clear();
  for (const VoiceChoices::Choice& choice : voices.Choices())
    box.addItem(ToQString(choice.label), ToQString(choice.voice));
  // findData() gives -1 for a voice not in the list, and max(-1, 0) then picks the first row. In
  // an empty box nothing gets selected.
  box.setCurrentIndex(std::max(box.findData(chosen), 0));
}

}  // namespace

bool RunSpeechDialog(SpeechValues& values, VoiceChoices& voices, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Speech"));
  auto* voice = new QComboBox(&dialog);
  Fill(*voice, voices, ToQString(values.voice));
  auto* status = new QLabel(ToQString(voices.Status()), &dialog);
  status->setWordWrap(true);
  status->setVisible(!voices.Status().empty());
  voices.SetOnChange([&] {
    // The chosen voice is taken out as a string of its own before Fill() clears the rows it came
    // from.
    Fill(*voice, voices, voice->currentData().toString());
    status->setText(ToQString(voices.Status()));
    status->setVisible(!voices.Status().empty());
    dialog.adjustSize();
  });
  // Nothing is told to the dialog once it is gone.
  const auto forget = qScopeGuard([&] { voices.SetOnChange({}); });
  auto* rate = MakeSlider(values.rate, &dialog);
  auto* pitch = MakeSlider(values.pitch, &dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(QStringLiteral("&Voice:"), voice);
  layout->addRow(status);
  layout->addRow(QStringLiteral("&Speed:"), rate);
  layout->addRow(QStringLiteral("&Pitch:"), pitch);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Cancel has returned above with the values untouched. A box without rows gives an empty voice
  // here.
  values = {FromQString(voice->currentData().toString()), rate->value(), pitch->value()};
  return true;
}

}  // namespace tovin
