/*
 * The handler's byte makes the pipe readable, and the notifier then runs OnSignal from the event
 * loop. The pipe is global to the process, so one object at a time may own it.
 */
#include "app/qt/QuitOnSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tovin {

namespace {

int signalPipe[2] = {-1, -1};

void WakeEventLoop(int) {
  int saved = errno;
  char byte = 1;
  // A full pipe loses nothing: the bytes already waiting will wake the loop.
  [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitOnSignals::OnSignal);
  for (int signal : {SIGTERM, SIGHUP}) Handle(signal, WakeEventLoop);
}

QuitOnSignals::~QuitOnSignals() {
  if (!notifier_) return;
  // Default handling returns before the pipe closes, so no handler writes to a closed descriptor.
  for (int signal : {SIGTERM, SIGHUP}) Handle(signal, SIG_DFL);
  notifier_.reset();
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void QuitOnSignals::OnSignal() {
  char bytes[16];
  // Signals that piled up are drained together and cause one quit; the non-blocking read ends the
  // loop.
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  quit_();
}

}  // namespace tovin
