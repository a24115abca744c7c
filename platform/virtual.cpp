#include "platform/virtual.h"

#include "base/fault.h"

namespace platform {

void VirtualPlatform::Type(std::string_view text) {
  for (unsigned char c : text) keys.push_back(c);
}
void VirtualPlatform::TypeKey(int code) { keys.push_back(code); }
void VirtualPlatform::TypeLine(std::string_view text) {
  Type(text);
  keys.push_back(kKeyEnter);
}

void VirtualPlatform::NoteLineWait() {
  snapshots.push_back(ScreenText());
  events.push_back({Event::KeyWait, 0, snapshots.back()});
}

bool VirtualPlatform::KeyWaiting() { return !keys.empty(); }

void VirtualPlatform::WaitUntilKeyWaiting() {
  snapshots.push_back(ScreenText());
  events.push_back({Event::KeyWait, 0, snapshots.back()});
  if (keys.empty()) base::RaiseFault(base::Fault::EndOfInput, "no more scripted keys");
}

int VirtualPlatform::ReadKey() {
  if (keys.empty()) {
    snapshots.push_back(ScreenText());
    events.push_back({Event::KeyWait, 0, snapshots.back()});
    base::RaiseFault(base::Fault::EndOfInput, "no more scripted keys");
  }
  int k = keys.front();
  keys.pop_front();
  return k;
}

void VirtualPlatform::WaitTicks(long ticks) {
  tick += ticks;
  events.push_back({Event::Pause, ticks, {}});
}

void VirtualPlatform::Tone() {
  ++beeps;
  events.push_back({Event::Beep, 0, {}});
}

void VirtualPlatform::PresentGraphics(const std::string& pngName) {
  events.push_back({Event::Graphics, 0, pngName});
}

std::vector<long> VirtualPlatform::Pauses() const {
  std::vector<long> out;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].kind == Event::Pause && !(i > 0 && events[i - 1].kind == Event::Beep))
      out.push_back(events[i].ticks);
  return out;
}

// ---------------------------------------------------------------- full screen

void VirtualFullScreen::QueueKeys(std::vector<KeyPress> batch) { script_.push_back({std::move(batch), false, {}}); }

void VirtualFullScreen::QueueText(std::string_view text) {
  for (unsigned char c : text) QueueKeys({{c, 0}});
}

void VirtualFullScreen::QueuePaste(std::string_view text) {
  std::vector<KeyPress> batch;
  for (unsigned char c : text) batch.push_back({c == '\r' || c == '\n' ? kKeyEnter : c, 0, true});
  QueueKeys(std::move(batch));
}

void VirtualFullScreen::QueueResize(int cols, int rows) { script_.push_back({{}, true, {cols, rows}}); }

std::vector<KeyPress> VirtualFullScreen::TakeKeys(int timeoutMs) {
  ++takes;
  if (script_.empty()) {
    if (timeoutMs < 0) base::RaiseFault(base::Fault::EndOfInput, "no more scripted keys");
    return {};
  }
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.resize) {
    size_ = step.size;
    redraw_ = true;
    return {};
  }
  return step.keys;
}

bool VirtualFullScreen::TakeRedraw() {
  const bool r = redraw_;
  redraw_ = false;
  return r;
}

void VirtualFullScreen::Draw(const CellGrid& grid) { frames.push_back(grid); }

}  // namespace platform
