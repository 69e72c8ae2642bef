#include "platform/qt/MessageBoxErrorSink.h"

#include <QMessageBox>

#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

void InstallMessageBoxErrorSink(std::function<QWidget*()> owner) {
  SetErrorSink([owner = std::move(owner)](const std::u16string& message) {
    QMessageBox::critical(owner ? owner() : nullptr, QStringLiteral("Error"), ToQString(Displayable(message)));
  });
}

}  // namespace tovin
