#include "driver/run_context.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "driver/number_text.h"
#include "driver/numeric.h"
#include "platform/console.h"
#include "platform/fault.h"

namespace run {

using numeric::ext;
using numeric::store;

namespace {

RunConstants Compute() {
  RunConstants c;
  c.quarterPi = store(std::atan(1.0L));
  c.halfPi = store(static_cast<ext>(c.quarterPi) * 2);
  c.pi = store(static_cast<ext>(c.quarterPi) * 4);
  c.twoPi = store(static_cast<ext>(c.quarterPi) * 8);
  c.radPerDeg = store(static_cast<ext>(c.quarterPi) / 45);
  c.degPerRad = store(45 / static_cast<ext>(c.quarterPi));
  c.freeSpaceImpedance = store(static_cast<ext>(c.pi) * 120);
  c.pauseSeconds = 1.5f;
  return c;
}

RunConstants g_constants = Compute();

}  // namespace

const RunConstants& Constants() { return g_constants; }

void ComputeRunConstants() { g_constants = Compute(); }

void ShowFreeMemory() {
  // Shown after every allocation and release, some ten thousand times in a
  // large analysis: the text is formed again only when the figure changes.
  static std::size_t shownBytes = 0;
  static std::string text;
  const std::size_t freeBytes = platform::Current().FreeBytes();
  if (text.empty() || freeBytes != shownBytes) {
    text = numtext::FillTemplate("Free Memory ###.## K", {double(freeBytes) / 1024.0});
    shownBytes = freeBytes;
  }
  platform::LocateCursor(2, 1);
  platform::PrintText(text);
  platform::EndLine();
}

void EndProgram() { throw platform::ProgramEnd{0}; }

}  // namespace run
