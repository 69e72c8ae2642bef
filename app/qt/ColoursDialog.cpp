/*
 * Edits the colours of a profile one at a time, writing straight into its working copy. Choosing a
 * name loads that colour from the table into the bars and the sample; moving a bar sends the three
 * values back to the table. Changes are stored while the dialog is open, so Cancel undoes nothing
 * here and the caller decides what becomes of them. The gamma is not stored at all: the caller
 * reads its bar's position afterwards.
 */
#include "app/qt/ColoursDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

#include "app/OptionsRules.h"
#include "platform/qt/QtConvert.h"
#include "settings/ColorProfile.h"

namespace tovin {

namespace {

QScrollBar* MakeBar(int range, QWidget* parent) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setRange(0, range);
  bar->setSingleStep(1);
  bar->setPageStep(BarPageStep(range));
  bar->setMinimumWidth(160);
  // Scroll bars take no focus of their own; these are the dialog's fields, Right and Up adding.
  bar->setFocusPolicy(Qt::StrongFocus);
  // A QScrollBar starts with inverted controls, where Up and Page Up lower the value.
  bar->setInvertedControls(false);
  return bar;
}

// The colour goes in as #rrggbb, so pure red becomes "#ff0000".
void Fill(QWidget* sample, Colour colour) {
  sample->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                            .arg(ToQColor(colour).name()));
}

}  // namespace

ColoursDialog::ColoursDialog(ColorProfile& colours, int gammaPosition, QWidget* parent)
    : QDialog(parent), colours_(colours) {
  setWindowTitle(QStringLiteral("Colors"));
  auto* grid = new QGridLayout(this);
  list_ = new QComboBox(this);
  // A list index is also the colour's index in the table, so the items must keep the table's
  // order.
  for (int k = 0; k < ColorProfile::kCount; ++k) list_->addItem(ToQString(ColorProfile::Name(k)));
  auto* colourLabel = new QLabel(QStringLiteral("Color:"), this);
  colourLabel->setBuddy(list_);
  grid->addWidget(colourLabel, 0, 0);
  grid->addWidget(list_, 0, 1, 1, 2);
  const char* names[] = {"R", "G", "B"};
  for (int k = 0; k < 3; ++k) {
    bars_[k] = MakeBar(kColourBarRange, this);
    values_[k] = new QLabel(this);
    values_[k]->setMinimumWidth(30);
    auto* label = new QLabel(QString::fromLatin1(names[k]), this);
    label->setBuddy(bars_[k]);
    grid->addWidget(label, k + 1, 0);
    grid->addWidget(bars_[k], k + 1, 1);
    grid->addWidget(values_[k], k + 1, 2);
    connect(bars_[k], &QScrollBar::valueChanged, this, [this] { TakeBars(); });
  }
  sample_ = new QWidget(this);
  sample_->setMinimumHeight(30);
  sample_->setAttribute(Qt::WA_StyledBackground);
  grid->addWidget(sample_, 4, 0, 1, 3);
  gamma_ = MakeBar(kGammaBarRange, this);
  gammaText_ = new QLabel(this);
  auto* gammaLabel = new QLabel(QStringLiteral("Display gamma:"), this);
  gammaLabel->setBuddy(gamma_);
  grid->addWidget(gammaLabel, 5, 0, 1, 3);
  grid->addWidget(gamma_, 6, 0, 1, 2);
  grid->addWidget(gammaText_, 6, 2);
  connect(gamma_, &QScrollBar::valueChanged, this,
          [this](int position) { gammaText_->setText(ToQString(GammaText(position))); });
  gamma_->setValue(gammaPosition);
  // A new bar stands at 0, so setting position 0 emits no signal and would leave the text empty.
  // Reading the bar back also gives the position after clamping to its range.
  gammaText_->setText(ToQString(GammaText(gamma_->value())));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 7, 0, 1, 3);
  // Connected only now, because the first item added above already changed the current index, when
  // there were no bars or sample to fill. The first colour is therefore shown by a direct call.
  connect(list_, &QComboBox::currentIndexChanged, this, [this] { ShowColour(); });
  ShowColour();
}

int ColoursDialog::GammaPosition() const { return gamma_->value(); }

void ColoursDialog::ShowColour() {
  const Colour colour = colours_.Working(list_->currentIndex());
  const int parts[] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
  for (int k = 0; k < 3; ++k) {
    // Unblocked, each bar would run TakeBars while the others still show the previous colour.
    // Going from (10, 20, 30) to (200, 100, 50), the first step would store (200, 20, 30).
    const QSignalBlocker block(bars_[k]);
    bars_[k]->setValue(parts[k]);
    // The blocked signal does not reach TakeBars, so the number is set here.
    values_[k]->setNum(parts[k]);
  }
  Fill(sample_, colour);
}

void ColoursDialog::TakeBars() {
  const int index = list_->currentIndex();
  const Colour colour = MakeColour(bars_[0]->value(), bars_[1]->value(), bars_[2]->value());
  if (colour == colours_.Working(index)) return;
  colours_.SetWorking(index, colour);
  for (int k = 0; k < 3; ++k) values_[k]->setNum(bars_[k]->value());
  Fill(sample_, colour);
}

}  // namespace tovin
