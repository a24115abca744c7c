#include "tune/keys.h"

#include <algorithm>

#include "platform/keys.h"

namespace tune {

namespace {

using platform::kKeyDown;
using platform::kKeyEnter;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeyUp;

// The keys that open a value's prompt: a digit or the point starts a
// length with that character typed.
std::vector<KeyBinding> TypingKeys() {
  std::vector<KeyBinding> keys = {{'l', Command::TypeLength},
                                  {kKeyEnter, Command::TypeLength},
                                  {'p', Command::TypePosition},
                                  {'d', Command::TypeDiameter},
                                  {'.', Command::TypeDigit}};
  for (int c = '0'; c <= '9'; ++c) keys.push_back({c, Command::TypeDigit});
  return keys;
}

std::vector<TuneKey> Table() {
  using C = Command;
  using M = Modifiers;
  return {
      {"Up, Down (k, j)     select an element (Home, End: the first, the last)",
       {{kKeyUp, C::Previous}, {'k', C::Previous}, {kKeyDown, C::Next}, {'j', C::Next},
        {platform::kKeyHome, C::First}, {platform::kKeyEnd, C::Last}},
       {{"Up/Dn", "Elem", 1, true}}},
      {"Left, Right         shorten, lengthen the selected element",
       {{kKeyLeft, C::Shorten, M::Plain}, {kKeyRight, C::Lengthen, M::Plain}},
       {{"Lt/Rt", "Len", 2}}},
      {"Shift + Left, Right move it back, forward along the boom ([ ])",
       {{kKeyLeft, C::MoveBack, M::Shift}, {kKeyRight, C::MoveForward, M::Shift}, {'[', C::MoveBack},
        {']', C::MoveForward}},
       {{"[]", "Pos", 3}}},
      {"Ctrl or Alt + Left, Right   make it thinner, thicker (< >)",
       {{kKeyLeft, C::Thinner, M::CtrlOrAlt}, {kKeyRight, C::Thicker, M::CtrlOrAlt}, {'<', C::Thinner},
        {'>', C::Thicker}},
       {{"<>", "Dia", 4}}},
      {"+ -                 a larger, a smaller step",
       {{'+', C::LargerStep}, {'=', C::LargerStep}, {'-', C::SmallerStep}, {'_', C::SmallerStep}},
       {{"+-", "Step", 5}}},
      {"0-9 . or l, p, d    type a length, position or diameter (Tab: another)", TypingKeys(), {}},
      {"f                   type the design frequency", {{'f', C::TypeFrequency}}, {{"f", "Freq", 6}}},
      {"m                   switch the model (emf, moment)", {{'m', C::SwitchModel}}, {{"m", "Model", 7}}},
      {"u  r                undo, redo (step by step)",
       {{'u', C::Undo}, {'r', C::Redo}},
       {{"u", "Undo", 8}, {"r", "Redo", 9}}},
      {"s                   save the array file (the old one kept as .bak)", {{'s', C::Save}}, {{"s", "Save", 10}}},
      {"w                   write the array to a new file", {{'w', C::WriteNew}}, {{"w", "Write", 11}}},
      {"q  Ctrl-C           quit; with unsaved changes it asks (Ctrl-C twice: not saved)",
       {{'q', C::Quit}, {kCtrlC, C::Interrupt}},
       {{"q", "Quit", 12}}},
      {"?                   this list; any key closes it",
       {{'?', C::Help}, {'h', C::Help}, {platform::kKeyF1, C::Help}},
       {{"?", "Help", 0}}},
      {nullptr, {{platform::kKeyEsc, C::Nothing}}, {}},
  };
}

bool ModifiersFit(Modifiers want, int have) {
  const bool shift = have & platform::kModShift, other = have & (platform::kModCtrl | platform::kModAlt);
  switch (want) {
    case Modifiers::Any:
      return true;
    case Modifiers::Plain:
      return !shift && !other;
    case Modifiers::Shift:
      return shift && !other;
    case Modifiers::CtrlOrAlt:
      return other;
  }
  return false;
}

}  // namespace

const std::vector<TuneKey>& TuneKeys() {
  static const std::vector<TuneKey> table = Table();
  return table;
}

std::optional<Command> CommandOf(const platform::KeyPress& key) {
  for (const TuneKey& k : TuneKeys())
    for (const KeyBinding& b : k.bindings)
      if (b.code == key.code && ModifiersFit(b.modifiers, key.modifiers)) return b.command;
  return std::nullopt;
}

std::vector<KeyLabel> KeyLineLabels() {
  std::vector<KeyLabel> labels;
  for (const TuneKey& k : TuneKeys()) labels.insert(labels.end(), k.labels.begin(), k.labels.end());
  std::stable_sort(labels.begin(), labels.end(), [](const KeyLabel& a, const KeyLabel& b) { return a.place < b.place; });
  return labels;
}

}  // namespace tune
