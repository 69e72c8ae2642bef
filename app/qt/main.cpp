#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QShortcut>

#include "platform/qt/MessageBoxErrorSink.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QPointer<QMainWindow> frame = new QMainWindow;
  tovin::InstallMessageBoxErrorSink([&frame]() -> QWidget* { return frame.data(); });
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(QStringLiteral("Tovin Reader"));
  frame->resize(800, 600);
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), frame);
  QObject::connect(quit, &QShortcut::activated, frame, &QWidget::close);
  frame->show();
  return application.exec();
}
