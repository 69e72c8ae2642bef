#include <QCoreApplication>

#include "app/qt/CReaderApp.h"
#include "app/qt/SingleInstance.h"

int main(int argc, char** argv) {
  tovin::CReaderApp application(argc, argv);
  // A later start hands its command line to the running instance and ends.
  if (tovin::SingleInstance::IsOtherInstanceRunning(application.CommandLine(),
                                                    QCoreApplication::applicationFilePath()))
    return -1;
  application.InitInstance();
  const int status = application.exec();
  return application.StartupFailed() ? 1 : status;
}
