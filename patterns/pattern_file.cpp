/*
 * Forms the text lines of pattern files and holds the gain floor and angle limits that go with
 * them; output goes only through the OutFile a caller passes in.
 */
#include "patterns/pattern_file.h"

#include "base/number_text.h"
#include "base/numeric.h"
#include "platform/parallel.h"

namespace patterns {

GainsFunction FarFieldGains(const PatternInputs& in) {
  return [&in](const std::vector<Direction>& d) { return DirectionGains(in, d); };
}

double PatternFloor(double best, double low) {
  // With best 12.5 the cut is -17.5: a low of -40 gives -17.5, while a low of -10 stays -10.
  const double cut = base::store(base::ext(best) - 30);
  return low > cut ? low : cut;
}

bool AzimuthOutOfRange(double azimuthDeg) { return azimuthDeg > 90 || azimuthDeg < -90; }
bool TakeOffOutOfRange(double takeOffDeg) { return takeOffDeg < 0 || takeOffDeg > kMaxTakeOffDeg; }

std::string PatternParameterLine(const PatternInputs& in) {
  return base::FillTemplate("F=####.### Mhz   S=#####.#### mhos/m   EPSR=###.##   H=####.## m",
                               {in.frequencyMHz, in.conductivity, in.dielectricConstant, in.height});
}

void WriteDataLines(platform::OutFile& file, const char* dataLine, const std::vector<std::array<double, 3>>& rows) {
  auto text = [&](std::size_t r) { return base::FillTemplate(dataLine, {rows[r][0], rows[r][1], rows[r][2]}); };
  std::vector<std::string> lines(rows.size());
  // Each index fills only its own element, so rows keep their order whichever thread finishes
  // first.
  platform::ParallelForAll(static_cast<int>(rows.size()), [&](int r) { lines[r] = text(static_cast<std::size_t>(r)); });
  for (const std::string& line : lines) file.WriteLine(line);
}

}  // namespace patterns
