/*
 * Lets the user edit the display options with a live sample of the font. The constructor loads the
 * given values into the controls, and Values() builds a new set from them; the caller's values are
 * not touched. The sample keeps no state of its own: on each paint it asks the dialog for Values()
 * and draws from those, so a control that affects the font only has to trigger a repaint. Each
 * conversion made on loading has its inverse in Values(), and the two must be changed together.
 */
#include "app/qt/DisplayDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/qt/UpDownEdit.h"
#include "platform/qt/QtConvert.h"
#include "settings/ColorProfile.h"

namespace tovin {

namespace {

constexpr int kMaxFaceLength = 31;
constexpr int kSampleGap = 5;
constexpr int kGaugeStrip = 2;
// The arrows' ranges; a typed value is taken up to kTypedMax, beyond anything a screen shows.
constexpr int kSizeMin = 1;
constexpr int kSizeMax = 50;
constexpr int kMarginsMax = 50;
constexpr int kTypedMax = 999;

// Cuts an overlong face name for the sample only; Values() returns the name in full. Smoothing
// modes 1 and 2 look the same here, as only 0 turns antialiasing off.
QFont SampleFont(const DisplayOptions& options) {
  QFont font(ToQString(options.fontFace).left(kMaxFaceLength));
  // QFont accepts only pixel sizes above 0.
  font.setPixelSize(std::max(1, options.fontSize));
  font.setBold(options.bold != 0);
  font.setStyleStrategy(options.clearType == 0 ? QFont::NoAntialias : QFont::PreferAntialias);
  return font;
}

}  // namespace

DisplayDialog::DisplayDialog(const DisplayValues& values, const ColorProfile& colours,
                             QWidget* parent)
    : QDialog(parent), values_(values) {
  setWindowTitle(QStringLiteral("Options"));
  auto* form = new QFormLayout;
  font_ = new QComboBox(this);
  // Families that cover Latin stand for the fonts of the ANSI character set.
  QStringList families = QFontDatabase::families(QFontDatabase::Latin);
  families.sort(Qt::CaseInsensitive);
  font_->addItems(families);
  // Being editable, the box can show a stored face that is not among the installed families;
  // otherwise setCurrentText would ignore a name missing from the list.
  font_->setEditable(true);
  font_->setCurrentText(ToQString(values.display.fontFace));
  form->addRow(QStringLiteral("Font:"), font_);
  size_ = new UpDownEdit(kSizeMin, kSizeMax, kTypedMax, values.display.fontSize, this);
  size_->setMinimumHeight(font_->sizeHint().height());
  form->addRow(QStringLiteral("Size:"), size_);
  rotation_ = new QComboBox(this);
  for (int degrees : {0, 90, 180, 270}) rotation_->addItem(QStringLiteral("%1°").arg(degrees));
  // Orientation is kept in tenths of a degree: 2700 / 900 gives index 3, which is 270°, and
  // Values() multiplies back.
  rotation_->setCurrentIndex(values.display.orientation / 900);
  form->addRow(QStringLiteral("Rotate:"), rotation_);
  bold_ = new QCheckBox(QStringLiteral("Bold"), this);
  bold_->setChecked(values.display.bold != 0);
  form->addRow(QString(), bold_);
  smoothing_ = new QComboBox(this);
  smoothing_->addItems(
      {QStringLiteral("None"), QStringLiteral("Subpixel (LCD)"), QStringLiteral("Standard")});
  // A stored mode outside the list is shown as the nearest entry and comes back as that: 5 becomes
  // 2.
  smoothing_->setCurrentIndex(std::clamp(values.display.clearType, 0, 2));
  form->addRow(QStringLiteral("Font smoothing:"), smoothing_);
  columns_ = new QComboBox(this);
  columns_->addItems(
      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  // The index is one less than the count: 3 columns are index 2. A stored 7 is shown as 4.
  columns_->setCurrentIndex(std::clamp(values.columns, 1, 4) - 1);
  form->addRow(QStringLiteral("Columns:"), columns_);
  margins_ = new UpDownEdit(0, kMarginsMax, kTypedMax, values.display.margins, this);
  form->addRow(QStringLiteral("Margins:"), margins_);
  lineSpacing_ = new QSpinBox(this);
  // The range must be set before the value, as a spin box starts with a maximum of 99 and would
  // cut 150 down to it. A stored value below 100 is raised to 100.
  lineSpacing_->setRange(100, 250);
  lineSpacing_->setSingleStep(10);
  lineSpacing_->setSuffix(QStringLiteral("%"));
  lineSpacing_->setValue(values.display.lineSpacing);
  form->addRow(QStringLiteral("Line spacing:"), lineSpacing_);
  // In the order of the rule's values.
  headingBreaks_ = new QComboBox(this);
  // The index is stored as the value itself, so reordering these items would change what a saved
  // setting means.
  headingBreaks_->addItems(
      {QStringLiteral("every heading"), QStringLiteral("chapters"), QStringLiteral("never")});
  headingBreaks_->setCurrentIndex(
      std::clamp(values.display.headingBreaks, kHeadingBreaksEvery, kHeadingBreaksNever));
  form->addRow(QStringLiteral("Start a page at:"), headingBreaks_);
  hyphenate_ = new QCheckBox(QStringLiteral("Hyphenate text"), this);
  hyphenate_->setChecked(values.display.hyphenate != 0);
  form->addRow(QString(), hyphenate_);
  justify_ = new QCheckBox(QStringLiteral("Justify"), this);
  justify_->setChecked(values.display.justify != 0);
  form->addRow(QString(), justify_);

  // Created after the controls, since painting reads them through Values(). The dialog owns the
  // sample; the colours must outlive both.
  auto* sample = new DisplaySample(*this, colours, this);
  sample->setObjectName(QStringLiteral("sample"));
  sample->setMinimumHeight(60);
  // The sample shows the font as it is being chosen.
  auto redraw = [sample] { sample->update(); };
  // Only the settings that SampleFont uses trigger a repaint; rotation, columns, margins and
  // spacing do not show in the sample.
  connect(font_, &QComboBox::currentTextChanged, sample, redraw);
  connect(size_, &QSpinBox::valueChanged, sample, redraw);
  connect(bold_, &QCheckBox::toggled, sample, redraw);
  connect(smoothing_, &QComboBox::currentIndexChanged, sample, redraw);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  // The form was made without a parent; adding it here hands it to the dialog's layout.
  layout->addLayout(form);
  layout->addWidget(sample, 1);
  layout->addWidget(buttons);
}

DisplayValues DisplayDialog::Values() const {
  // Starting from the values first given carries through fields that have no control here. It also
  // keeps a hyphenation mode of 2 as 2 while the box stays checked; unchecking it gives 0.
  DisplayValues values = values_;
  DisplayOptions& d = values.display;
  d.fontFace = FromQString(font_->currentText());
  d.fontSize = size_->value();
  d.orientation = rotation_->currentIndex() * 900;
  d.bold = bold_->isChecked() ? 1 : 0;
  d.clearType = smoothing_->currentIndex();
  d.margins = margins_->value();
  d.lineSpacing = lineSpacing_->value();
  d.headingBreaks = headingBreaks_->currentIndex();
  // A stored hyphenation mode other than on survives while the box is left checked.
  if (hyphenate_->isChecked() != (values_.display.hyphenate != 0))
    d.hyphenate = hyphenate_->isChecked() ? 1 : 0;
  // Unlike hyphenation, a stored value other than 0 comes back as plain 1.
  d.justify = justify_->isChecked() ? 1 : 0;
  values.columns = columns_->currentIndex() + 1;
  return values;
}

// Keeps references only, to the dialog and the colours.
DisplaySample::DisplaySample(const DisplayDialog& dialog, const ColorProfile& colours,
                             QWidget* parent)
    : QWidget(parent), dialog_(dialog), colours_(colours) {}

void DisplaySample::paintEvent(QPaintEvent*) {
  // The sample follows the controls whenever it is painted.
  const DisplayOptions options = dialog_.Values().display;
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(colours_.Get(kColourBackground)));
  painter.setFont(SampleFont(options));
  const QString text = QStringLiteral("Sample");
  // Taken after setFont, so the measurements belong to the chosen font.
  const QFontMetrics metrics(painter.font());
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.height();
  // Centres two copies of the word with the gap between them. With a width of 200 and a word of
  // 50, that is (200 - 105) / 2 = 47, and the second copy starts at 102. A font too large for the
  // widget makes x negative, and both ends are clipped.
  int x = (this->width() - (2 * width + kSampleGap)) / 2;
  const int y = (this->height() - height) / 2;
  painter.setPen(ToQColor(colours_.Get(kColourText)));
  painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, text);
  x += width + kSampleGap;
  // The second copy shows the same text colour on the highlight background; the pen is unchanged.
  painter.fillRect(QRect(x, y, width, height),
                   ToQColor(colours_.Get(kColourHighlightedBackground)));
  painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, text);
  // A strip in the gauge colour along the bottom edge, drawn last and so over any text that
  // reaches it.
  painter.fillRect(QRect(0, this->height() - kGaugeStrip, this->width(), kGaugeStrip),
                   ToQColor(colours_.Get(kColourGauge)));
}

}  // namespace tovin
