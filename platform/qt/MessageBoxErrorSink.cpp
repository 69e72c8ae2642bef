/*
 * Queues reported messages and shows them in modal critical boxes, one box at a time. The sink
 * adds to a shared list, and ShowPending empties it unless a box is open or an ErrorBoxHold lives.
 * What gathers meanwhile is shown by the loop already running or by the destructor of the last
 * hold.
 */
#include "platform/qt/MessageBoxErrorSink.h"

#include <QMessageBox>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// Messages listed in one box before the rest are only counted.
constexpr std::size_t kListedMessages = 5;

struct BoxState {
  std::function<QWidget*()> owner;
  std::vector<std::u16string> pending;  // distinct, in the order reported
  bool showing = false;
  int holds = 0;
};

BoxState& State() {
  static BoxState state;
  return state;
}

// Seven messages give five lines and "... and 2 more."; the cut to kMaxErrorLength comes last, so
// long messages can push that count out.
std::u16string Coalesced(const std::vector<std::u16string>& messages) {
  std::u16string text;
  for (std::size_t i = 0; i < messages.size() && i < kListedMessages; ++i) {
    if (i > 0) text += u"\n";
    text += messages[i];
  }
  if (messages.size() > kListedMessages)
    text += FormatText(u"\n... and %d more.", {FormatArg(messages.size() - kListedMessages)});
  return text.substr(0, kMaxErrorLength);
}

void ShowPending() {
  BoxState& state = State();
  // A box shown from inside another's event loop would nest without bound.
  if (state.showing || state.holds > 0) return;
  state.showing = true;
  while (!state.pending.empty()) {
    // The list is emptied before the box opens, so messages reported from the box's event loop
    // gather afresh and get the next turn of the loop.
    std::u16string text = Coalesced(std::exchange(state.pending, {}));
    QMessageBox::critical(state.owner ? state.owner() : nullptr, QStringLiteral("Error"),
                          ToQString(Displayable(text)));
  }
  state.showing = false;
}

}  // namespace

void InstallMessageBoxErrorSink(std::function<QWidget*()> owner) {
  State().owner = std::move(owner);
  SetErrorSink([](const std::u16string& message) {
    std::vector<std::u16string>& pending = State().pending;
    if (std::find(pending.begin(), pending.end(), message) == pending.end())
      pending.push_back(message);
    ShowPending();
  });
}

ErrorBoxHold::ErrorBoxHold() { ++State().holds; }

ErrorBoxHold::~ErrorBoxHold() {
  --State().holds;
  ShowPending();
}

}  // namespace tovin
