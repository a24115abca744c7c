// The figures a designer reads off the patterns: maximum gain and its
// take-off angle, front-to-back and front-to-rear ratios, -3 dB beamwidths,
// and the SWR of the input impedance.  Every gain comes from FarFieldGain.
//
// Angles here are in degrees as the user sees them: the elevation above the
// horizon (0 to 90 in front, on over the zenith to 180 at the back horizon)
// and the azimuth from the front of the array (the boom direction).
#pragma once

#include <optional>

#include "emf/complex.h"
#include "patterns/elevation_run.h"
#include "patterns/far_field.h"

namespace patterns {

// The direction (theta, phi) of an elevation (0..180, on over the zenith)
// and an azimuth in degrees, as the pattern runs convert them.
Direction DirectionAt(double elevationDeg, double azimuthDeg);

// Gain in dBi at elevation elevationDeg (0..180) and azimuth azimuthDeg,
// with the angle conversions of the pattern runs.
double GainAt(const PatternInputs& in, double elevationDeg, double azimuthDeg);

struct PatternFigures {
  double maxGainDbi = 0;
  double maxGainDbd = 0;      // maxGainDbi - 2.15
  double takeoffDeg = 0;      // elevation of the maximum at azimuth 0, to 0.01 degree; 0 in free space
  // The take-off angle of the azimuth figures below: takeoffDeg, or the
  // angle asked for.
  double figuresTakeoffDeg = 0;
  double frontToBackDb = 0;   // gain at azimuth 0 minus gain at azimuth 180, at figuresTakeoffDeg
  double frontToRearDb = 0;   // gain at azimuth 0 minus the largest gain over azimuth 90..270, likewise
  // -3 dB beamwidths of the main lobe; none when the gain never falls 3 dB
  // below the maximum on one side.  The edges are found to 0.01 degree.
  std::optional<double> beamwidthAzimuthDeg;    // in the azimuth cut at figuresTakeoffDeg, 3 dB below azimuth 0
  std::optional<double> beamwidthElevationDeg;  // in the elevation cut at azimuth 0, 3 dB below the maximum
  // The -3 dB edges the beamwidths are measured between: azimuth left
  // (negative) and right of the front; elevation below and above the
  // take-off angle (in free space the lower edge is the mirror of the upper
  // one below the horizon).
  std::optional<double> azimuthEdgeLeftDeg, azimuthEdgeRightDeg;
  std::optional<double> elevationEdgeLowerDeg, elevationEdgeUpperDeg;
  double rearAzimuthDeg = 180;  // azimuth of the largest rear gain at figuresTakeoffDeg (the F/R direction)
};

// Needs PatternDefined(in).
PatternFigures ComputePatternFigures(const PatternInputs& in);

// The same figures of any model's gain function (dBi of a list of
// directions); freeSpace: the forward cut is symmetric about the horizon.
PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace);

// The same with front-to-back, front-to-rear and the azimuth beamwidth taken
// in the azimuth cut at figuresTakeoffDeg (0..90) instead of at the take-off
// angle of the maximum; the maximum, its take-off angle and the elevation
// beamwidth are those of the whole pattern as before.
PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace, double figuresTakeoffDeg);

// How the figures are sought.
struct FigureOptions {
  // Front-to-back, front-to-rear and the azimuth beamwidth in the azimuth
  // cut at this take-off angle rather than at that of the maximum.
  std::optional<double> figuresTakeoffDeg;
  // The height of the array over the ground in wavelengths.  Above 5
  // wavelengths the lobes of the ground lie closer than the whole-degree
  // scan of the maximum: the low elevations are scanned as well, in steps of
  // a tenth of the lobe spacing, so that a lobe below one degree is found to
  // 0.01 degree; the elevation edges are sought in the same steps.  0 (or a
  // height up to 5 wavelengths): the whole-degree scan alone.
  double heightWavelengths = 0;
  bool beamwidths = true;  // false: the beamwidths and edges stay empty
};
PatternFigures ComputePatternFigures(const GainsFunction& gains, bool freeSpace, const FigureOptions& options);

// The maximum gain, its take-off angle, front-to-back and front-to-rear as
// ComputePatternFigures(gains, freeSpace) finds them (with the height
// of FigureOptions), to the bit, without the search for the -3 dB edges:
// the beamwidths and edges stay empty.  For a search that ranks many arrays
// by those figures alone.
PatternFigures ComputeRatioFigures(const GainsFunction& gains, bool freeSpace, double heightWavelengths = 0);

// GainAt of a gain function.
double GainAt(const GainsFunction& gains, double elevationDeg, double azimuthDeg);

// (1 + |G|) / (1 - |G|) with G = (Z - Z0) / (Z + Z0); infinite when the
// input resistance is not positive.
double StandingWaveRatio(emf::Complex z, double z0);

}  // namespace patterns
