#include "platform/run_context.h"

#include <cstddef>
#include <string>

#include "base/fault.h"
#include "base/number_text.h"
#include "platform/console.h"

namespace platform {

void ShowFreeMemory() {
  // Shown after every allocation and release, some ten thousand times in a
  // large analysis: the text is formed again only when the figure changes.
  static std::size_t shownBytes = 0;
  static std::string text;
  const std::size_t freeBytes = platform::Current().FreeBytes();
  if (text.empty() || freeBytes != shownBytes) {
    text = base::FillTemplate("Free Memory ###.## K", {double(freeBytes) / 1024.0});
    shownBytes = freeBytes;
  }
  platform::LocateCursor(2, 1);
  platform::PrintText(text);
  platform::EndLine();
}

void EndProgram() { throw base::ProgramEnd{0}; }

}  // namespace platform
