#include "app/qt/SpeechDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSlider>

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

}  // namespace

bool RunSpeechDialog(SpeechValues& values, const std::vector<SpeechVoice>& voices,
                     QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Speech"));
  auto* voice = new QComboBox(&dialog);
  voice->addItem(QStringLiteral("Automatic"), QStringLiteral("Automatic"));
  for (const SpeechVoice& v : voices)
    voice->addItem(
        QStringLiteral("%1 (%2)").arg(ToQString(v.name), QString::fromStdString(v.language)),
        ToQString(v.name));
  // A stored voice the service no longer has is kept until another is chosen.
  int index = voice->findData(ToQString(values.voice));
  if (index < 0) {
    voice->addItem(ToQString(values.voice), ToQString(values.voice));
    index = voice->count() - 1;
  }
  voice->setCurrentIndex(index);
  auto* rate = MakeSlider(values.rate, &dialog);
  auto* pitch = MakeSlider(values.pitch, &dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(QStringLiteral("&Voice:"), voice);
  layout->addRow(QStringLiteral("&Speed:"), rate);
  layout->addRow(QStringLiteral("&Pitch:"), pitch);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = {FromQString(voice->currentData().toString()), rate->value(), pitch->value()};
  return true;
}

}  // namespace tovin
