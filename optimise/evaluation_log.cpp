#include "optimise/evaluation_log.h"

#include "optimise/number_format.h"

namespace optimise {

std::string EvaluationLogHeader(int mostElements, int frequencies) {
  std::string h = "shard,evaluation,phase,elements,objective_dbi,miss,feasible,worst_swr,worst_fb_db,worst_fr_db";
  for (const char* what : {"position_", "length_", "diameter_"}) {
    const char* unit = what[0] == 'd' ? "_cm" : "_m";
    for (int i = 1; i <= mostElements; ++i) h += "," + std::string(what) + std::to_string(i) + unit;
  }
  for (int k = 1; k <= frequencies; ++k) {
    std::string f = ",f" + std::to_string(k);
    h += f + "_mhz" + f + "_r_ohm" + f + "_x_ohm" + f + "_swr" + f + "_gain_dbi" + f + "_fb_db" + f + "_fr_db";
  }
  return h + "\r\n";
}

std::string EvaluationLogLine(const Candidate& c, std::string_view phase, int mostElements, int frequencies) {
  const Score& s = c.score;
  std::string line = std::to_string(c.shard) + "," + std::to_string(c.evaluation) + "," + std::string(phase) + "," +
                     std::to_string(c.geometry.elements.size());
  if (s.analysed) {
    for (double v : {s.objective, s.miss}) line += "," + ShortestText(v);
    line += s.Feasible() ? ",yes" : ",no";
    for (double v : {s.worstSwr, s.worstFbDb, s.worstFrDb}) line += "," + ShortestText(v);
  } else {
    line += ",," + ShortestText(s.miss) + ",no,,,";
  }
  for (const std::vector<double>& values : {Positions(c.geometry), Lengths(c.geometry), DiametersCm(c.geometry)}) {
    for (int i = 0; i < mostElements; ++i)
      line += "," + (static_cast<size_t>(i) < values.size() ? ShortestText(values[static_cast<size_t>(i)]) : "");
  }
  for (int k = 0; k < frequencies; ++k) {
    if (static_cast<size_t>(k) < c.figures.size()) {
      const PointFigures& p = c.figures[static_cast<size_t>(k)];
      for (double v : {p.frequencyMHz, p.r, p.x, p.swr, p.gainDbi, p.fbDb, p.frDb}) line += "," + ShortestText(v);
    } else {
      line += ",,,,,,,";
    }
  }
  return line + "\r\n";
}

}  // namespace optimise
