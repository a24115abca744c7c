// The keys of the tuning screen, in one table: for each line of the help
// box, the presses that do what it tells and their labels on the key line.
// The key handler (HandleKey), the key line and the help box all read it,
// so a key is added, changed or relabelled here alone.
//
//   {"+ -                 a larger, a smaller step",
//    {{'+', Command::LargerStep}, {'=', Command::LargerStep}, {'-', Command::SmallerStep}, ...},
//    {{"+-", "Step", 5}}}
#pragma once

#include <optional>
#include <vector>

#include "platform/fullscreen.h"

namespace tune {

// What a key does on the screen when no prompt is open.
enum class Command {
  Nothing,        // a key taken that does nothing (Esc)
  Previous,       // select the element before
  Next,           // select the element after
  First,
  Last,
  Shorten,        // the selected element's length, position, diameter by the step
  Lengthen,
  MoveBack,
  MoveForward,
  Thinner,
  Thicker,
  LargerStep,
  SmallerStep,
  TypeLength,     // open the prompt of a value of the selected element
  TypePosition,
  TypeDiameter,
  TypeDigit,      // open the length prompt with the key's character typed
  TypeFrequency,
  SwitchModel,
  Undo,
  Redo,
  Save,
  WriteNew,
  Quit,
  Interrupt,      // Ctrl-C: quit at once, or ask first when changes are unsaved
  Help
};

// Ctrl-C as the screen receives it: a key (the full screen takes it from
// the terminal as a character, not as a signal).
constexpr int kCtrlC = 3;

// The modifiers a press must have: any at all (keys that are characters),
// or, for the arrows, none, Shift alone, or Ctrl or Alt (with or without
// Shift).
enum class Modifiers { Any, Plain, Shift, CtrlOrAlt };

struct KeyBinding {
  int code;
  Command command;
  Modifiers modifiers = Modifiers::Any;
};

// A label of the key line: the key in bold, its name in reverse video.
// place: its place on the line (0 first); spare: left out when the line
// does not fit in the window.  The key is written as it is typed ("<>",
// "[]", "+-", "f") or as the names of arrow keys ("Lt/Rt", "Up/Dn").
struct KeyLabel {
  const char* key;
  const char* name;
  int place;
  bool spare = false;
};

struct TuneKey {
  const char* help;  // the line of the help box (nullptr: none)
  std::vector<KeyBinding> bindings;
  std::vector<KeyLabel> labels;
};

// The table in the order of the help box.
const std::vector<TuneKey>& TuneKeys();

// The command of a press when no prompt is open; nothing for a key the
// screen does not take.
std::optional<Command> CommandOf(const platform::KeyPress& key);

// The labels of the key line in their order.
std::vector<KeyLabel> KeyLineLabels();

}  // namespace tune
