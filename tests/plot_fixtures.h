// Curve files for the plot tests, written the way the pattern runs write
// them (CR LF line ends, template-filled data lines).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/graphics.h"

namespace plot_fixtures {

// A 640 x 350 surface in bright white on blue, cleared.
inline platform::Surface Ega() {
  platform::Surface s(*platform::LookupGraphicsMode(9));
  s.SetColours(15, 1);
  s.Clear();
  return s;
}

inline std::string Line(const std::string& s) { return s + "\r\n"; }

inline std::string Fixed(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// An elevation pattern file: take-off 0 to 180, gain(angle) in dBi.
inline std::string ElevationFile(const std::function<double(int)>& gain, const std::string& plotSpec =
                                     ".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON") {
  std::string f = Line(plotSpec) + Line("Yagi Elevation Pattern at   0.0 deg Azimuth") +
                  Line("F=  14.200 Mhz   S=    0.0050 mhos/m   EPSR= 13.00   H=  20.00 m") +
                  Line("FRONT HORIZON (0 deg)      Take-Off (deg)      BACK HORIZON (180 deg)") +
                  Line("Power Gain (dBi)") + Line("Take-Off (deg)    Gain (dBi)    Zero Line");
  for (int a = 0; a <= 180; ++a)
    f += Line("   " + Fixed("%6.2f", a) + "         " + Fixed("%8.3f", gain(a)) + "         0.0");
  return f;
}

// An azimuth pattern file: azimuth 0 to 180.
inline std::string AzimuthFile(const std::function<double(int)>& gain) {
  std::string f = Line(".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON") + Line("Yagi Azimuth Pattern at  10.0 deg Take-Off") +
                  Line("F=  14.200 Mhz   S=    0.0050 mhos/m   EPSR= 13.00   H=  20.00 m") +
                  Line("FRONT           Azimuth Angle (degrees)           BACK") + Line("Power Gain (dBi)") +
                  Line("Azimuth (deg)    Gain (dBi)    Zero Line");
  for (int a = 0; a <= 180; ++a)
    f += Line("   " + Fixed("%5.1f", a) + "         " + Fixed("%8.3f", gain(a)) + "         0.0");
  return f;
}

}  // namespace plot_fixtures
