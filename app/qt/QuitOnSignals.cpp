#include "app/qt/QuitOnSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tovin {

namespace {

int signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Signals that arrived since the event loop last took them.
volatile sig_atomic_t waiting = 0;

void WakeEventLoop(int signal) {
  // The loop has not taken the last one: it is busy (a long parse), so this one ends the
  // reader as the system would.
  if (waiting) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  waiting = 1;
  int saved = errno;
  char byte = 1;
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
  waiting = 0;
  for (int signal : kSignals) Handle(signal, WakeEventLoop);
}

QuitOnSignals::~QuitOnSignals() {
  if (!notifier_) return;
  for (int signal : kSignals) Handle(signal, SIG_DFL);
  notifier_.reset();
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void QuitOnSignals::OnSignal() {
  char bytes[16];
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  waiting = 0;
  quit_();
}

}  // namespace tovin
