#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ReaderOptions.h"
#include "app/qt/CReaderApp.h"
#include "app/qt/SingleInstance.h"
#include "platform/RuntimeDirectory.h"
#include "platform/SessionBus.h"
#include "platform/SettingsStore.h"

int main(int argc, char** argv) {
  // Options are answered before the toolkit starts: "--help" needs no display.
  tovin::ReaderOptions options =
      tovin::ParseReaderOptions(std::vector<std::string>(argv + 1, argv + argc), TOVIN_VERSION);
  if (options.action != tovin::ReaderOptions::Action::Run) {
    std::fputs(options.text.c_str(),
               options.action == tovin::ReaderOptions::Action::Error ? stderr : stdout);
    return options.ExitStatus();
  }
  tovin::EnsureRuntimeDirectory();
  tovin::AvoidStartingASessionBus();
  // A write waits this long at most for another program's lock on the store; what it cannot write
  // then is kept and written later, so the window never waits on it.
  tovin::SettingsStore::ConfigureDefault(tovin::SettingsStore::Access::ReadWrite, 40);
  tovin::CReaderApp application(argc, argv);
  // A later start hands its command line to the running instance and ends: a success, for the
  // desktop that started it.
  if (tovin::SingleInstance::IsOtherInstanceRunning(application.CommandLine(),
                                                    QCoreApplication::applicationFilePath()))
    return 0;
  application.InitInstance();
  const int status = application.exec();
  application.FinishRecords();
  return application.StartupFailed() ? 1 : status;
}
