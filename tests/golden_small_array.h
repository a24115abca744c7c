// The small array of the golden pattern files tests/golden/ELEVPATT.DAT and
// AZIMPATT.DAT: a three-element 20 m array 15 m over a lossy ground, with the
// elevation cut at azimuth 20 and the azimuth cone at take-off 25.  The raw
// numbers are kept here so that the program's run and the independent
// evaluation start from the very same data.
#pragma once

namespace golden {

struct Current {
  double re, im;
};

struct SmallArray {
  double frequencyMHz = 14.2;
  double conductivity = 0.005;
  double dielectricConstant = 13;
  double height = 15;
  double wavelength = 299.7925 / 14.2;
  int elementCount = 3;
  double position[3] = {0, 3.2, 7.4};
  double length[3] = {10.9, 10.2, 9.7};
  Current patternCurrent[3] = {{0.0070, -0.0038}, {0.0070, -0.0098}, {-0.0023, -0.0066}};
  Current fedCurrent = {0.0069, -0.0097};  // element 2, the driven element
  Current otherBaseCurrent[2] = {{0.0069, -0.0037}, {-0.0022, -0.0065}};  // elements 1 and 3
  double inputResistance = 48.6;
  double elevationAzimuthDeg = 20;
  double azimuthTakeOffDeg = 25;
};

}  // namespace golden
