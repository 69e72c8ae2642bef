#include <cstdint>

#include "core/TextFile.h"
#include "layout/TextFormatter.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "view/KeyBindings.h"
#include "view/PointerInput.h"
#include "view/ViewController.h"
#include "view/ViewHost.h"

// What the keys, characters, the wheel and clicks on the page and its progress bar do.
namespace tovin {
namespace {

// A repeat of the same key this soon after it is dropped while "AutoRepeatLimit" is on.
constexpr std::uint64_t kAutoRepeatLimit = 200;  // milliseconds

}  // namespace

bool ViewController::OnKeyDown(std::uint32_t key, bool autoRepeat, std::uint64_t nowMs) {
  if (mouse_.OnKey(key)) return true;
  if (layout_.limitAutorepeat && key == lastKey_ && nowMs - lastKeyTime_ < kAutoRepeatLimit)
    return true;
  lastKey_ = key;
  lastKeyTime_ = nowMs;
  // Space is a typed character first: it pages only while nothing is being typed.
  if (key == vk::Space) return false;
  if (key == vk::Enter && scene_.inputVisible && typed_.CompleteNumber()) return true;
  if (links_.OnKey(key)) return true;
  const std::optional<unsigned> command = KeyBindings::Table().CommandForKey(key, KeyRotation());
  // An unbound Escape is the standard OK command: back from the dictionary.
  if (!command && key == vk::Escape) host_.QueueCommand(command::kOk);
  if (!command) return key == vk::Escape;
  if (!(autoRepeat && host_.LastQueuedCommand() == *command)) host_.QueueCommand(*command);
  return true;
}

void ViewController::OnChar(char16_t ch, bool autoRepeat) {
  typed_.OnChar(ch, autoRepeat);
  scene_.inputText = typed_.Text();
}

void ViewController::OnHotKey(std::uint32_t key) {
  if (const std::optional<unsigned> command = KeyBindings::Table().CommandForKey(key, 0))
    host_.QueueCommand(*command);
}

void ViewController::OnWheel(int delta) {
  const WheelScroll scroll = WheelLines(delta);
  for (int i = 0; i < scroll.lines; ++i) Step(scroll.backward, StepUnit::Line);
}

void ViewController::OnDoubleClick(Point window) {
  const Point page = mapper_.MapPointBack(window, scene_.client);
  const PageGeometry& g = scene_.geometry;
  if (page.y < g.clientHeight - g.gaugeHeight) host_.QueueCommand(command::kFullscreen);
}

void ViewController::ClickPage(Point page) {
  const int height = scene_.geometry.clientHeight;
  if (InProgressStrip(page.y, height)) {
    OnProgressClick(page.x);
    return;
  }
  if (!DictionarySelected()) Step(ClickPagesBackward(page.y, height), StepUnit::Page);
}

void ViewController::OnProgressClick(int x) {
  if (!formatter_) return;
  const int body = formatter_->PageStart().body;
  TextFile& text = document_->TextFileFor(body);
  const ProgressClick click = ProgressBarClick(x, scene_.geometry.pageWidth,
                                               scene_.gauge.rightWidth, text.EndPosition(body));
  switch (click.kind) {
    case ProgressClickKind::PreviousSection:
      host_.QueueCommand(action::kPreviousSection);
      break;
    case ProgressClickKind::NextSection:
      host_.QueueCommand(action::kNextSection);
      break;
    case ProgressClickKind::RightText:
      if (body == -1) host_.QueueCommand(command::kBack);
      break;
    case ProgressClickKind::JumpToPosition: {
      PushHistory();
      const int paragraph = text.ParagraphAt(body, click.position);
      MoveTo({paragraph, click.position - text.ParagraphStart(body, paragraph), body});
      break;
    }
  }
}

}  // namespace tovin
