// The command-line modes of both programs, run as the real binaries: their
// files against those of a scripted interactive run, their figures against
// each other where they must agree, their errors and usage errors.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "design/design_program.h"
#include "base/command_options.h"
#include "base/result_text.h"
#include "analysis/analysis_stages.h"
#include "session/analysis_session.h"
#include "platform/data_files.h"
#include "base/fault.h"
#include "platform/fp_traps.h"
#include "platform/virtual.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path());
}
e2e::PipedRun Arrdsign(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  return e2e::RunPiped(ARRDSIGN_BIN, args, dir.Path());
}

using e2e::JsonValue;

// One line on standard error, starting "Error: ".
void ExpectOneErrorLine(const e2e::PipedRun& r, const std::string& text) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "Error: " + text + "\n");
  EXPECT_EQ(r.out, "");
}

// The interactive analysis of YAGI12.DAT on the virtual platform, with the
// given azimuth and take-off answers, in the current folder.
void InteractiveRun(const std::string& azimuth, const std::string& takeoff) {
  ScopedVirtualPlatform v;
  v.vp.Type("x");
  v.vp.TypeLine("YAGI12.DAT");
  v.vp.Type("xxx");  // environment, geometry, the one current page
  v.vp.Type("xxx");  // the two current plots, and the key taken after them
  v.vp.TypeLine(azimuth);
  v.vp.TypeLine(takeoff);
  v.vp.Type("xxxxn");  // four pattern plots, "Another Run?"
  platform::EnableFpTraps();
  try {
    session::RunAnalysisSession();
  } catch (const base::ProgramEnd& e) {
    EXPECT_EQ(e.status, 0);
  } catch (const base::ProgramFault& f) {
    ADD_FAILURE() << f.Message();
  }
  platform::DisableFpTraps();
}

const char* const kRunFiles[] = {"IB_AMPL.DAT", "IB_PHASE.DAT", "ELEVPATT.DAT", "AZIMPATT.DAT", "POL_PLOT.CFG"};
const char* const kRunPlots[] = {"IB_AMPL.PNG", "IB_PHASE.PNG", "ELEVPOLR.PNG", "ELEVPATT.PNG", "AZIMPOLR.PNG",
                                 "AZIMPATT.PNG"};

// The rows of a PNG file's pixels, RGB; none when it does not decode.
std::vector<std::vector<png_byte>> PngRows(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return {};
  std::vector<std::vector<png_byte>> rows;
  const std::size_t stride = 3 * std::size_t(img.width);
  for (std::size_t y = 0; y < img.height; ++y) rows.emplace_back(buf.begin() + y * stride, buf.begin() + (y + 1) * stride);
  return rows;
}

}  // namespace

TEST(ReportMode, FilesAndPlotsEqualThoseOfAnInteractiveRun) {
  ScopedWorkDir interactive;
  InteractiveRun("30", "12.5");
  e2e::WorkDir dir;
  auto r = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--files", "--plots", "--azimuth", "30", "--takeoff", "12.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* f : kRunFiles) {
    ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(dir.Read(f), ScopedWorkDir::Read(f)) << f;
  }
  // The plots are those of the interactive run but for their bottom line,
  // which asks for a key there and names the mode and model here.
  for (const char* f : kRunPlots) {
    const auto batch = PngRows((dir.Path() / f).string()), shown = PngRows(f);
    ASSERT_FALSE(shown.empty()) << f;
    ASSERT_EQ(batch.size(), shown.size()) << f;
    const std::size_t bottom = batch.size() * 93 / 100;
    for (std::size_t y = 0; y < bottom; ++y) ASSERT_EQ(batch[y], shown[y]) << f << " row " << y;
    EXPECT_FALSE(std::equal(batch.begin() + std::ptrdiff_t(bottom), batch.end(), shown.begin() + std::ptrdiff_t(bottom)))
        << f;
  }
}

TEST(ReportMode, DefaultTakeoffIsThatOfTheMaximumAndFilesOnlyWithoutPlots) {
  e2e::WorkDir dir;
  auto j = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "json"});
  ASSERT_EQ(j.status, 0) << j.err;
  const std::string takeoff = JsonValue(j.out, "takeoff_deg");
  auto r = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--files"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.Exists("IB_AMPL.PNG"));
  const std::string azim = dir.Read("AZIMPATT.DAT");
  // The take-off angle of the azimuth cut shows in its title line.
  ScopedWorkDir interactive;
  InteractiveRun("0", takeoff);
  EXPECT_EQ(azim, ScopedWorkDir::Read("AZIMPATT.DAT"));
  EXPECT_EQ(dir.Read("ELEVPATT.DAT"), ScopedWorkDir::Read("ELEVPATT.DAT"));
}

TEST(ReportMode, JsonHoldsTheComputedImpedanceAndEveryKey) {
  e2e::WorkDir dir;
  auto r = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format=json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The impedance of the same analysis run in this process.
  emf::Solution s;
  {
    ScopedWorkDir here;
    ScopedVirtualPlatform v;
    base::ArraySpec spec;
    ASSERT_EQ(analysis::ReadArrayFile("YAGI12.DAT", spec), analysis::ReadOutcome::Ok);
    emf::ProgressLog quiet;
    s = analysis::AnalyseArray(spec, quiet);
  }
  EXPECT_EQ(JsonValue(r.out, "r_ohm"), base::ShortestNumber(s.zin.re));
  EXPECT_EQ(JsonValue(r.out, "x_ohm"), base::ShortestNumber(s.zin.im));
  EXPECT_EQ(std::stod(JsonValue(r.out, "r_ohm")), s.zin.re);
  for (const char* key : {"frequency_mhz", "elements", "z0_ohm", "swr", "max_gain_dbi", "max_gain_dbd", "takeoff_deg",
                          "front_to_back_db", "front_to_rear_db", "beamwidth_azimuth_deg", "beamwidth_elevation_deg"})
    EXPECT_EQ(JsonValue(r.out, key).find("<missing"), std::string::npos) << key;
  EXPECT_EQ(JsonValue(r.out, "elements"), "12");
  const double dbi = std::stod(JsonValue(r.out, "max_gain_dbi")), dbd = std::stod(JsonValue(r.out, "max_gain_dbd"));
  EXPECT_NEAR(dbi - dbd, 2.15, 1e-12);
  // SWR from the impedance, written out directly.
  const double rr = s.zin.re, x = s.zin.im;
  const double g = std::sqrt(((rr - 50) * (rr - 50) + x * x) / ((rr + 50) * (rr + 50) + x * x));
  EXPECT_NEAR(std::stod(JsonValue(r.out, "swr")), (1 + g) / (1 - g), 1e-12);
  // Twelve current entries; the driven element is the reference.
  EXPECT_NE(r.out.find("{\"element\": 12, "), std::string::npos);
  EXPECT_NE(r.out.find("{\"element\": 2, \"magnitude_ma\": "), std::string::npos);

  auto c = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "csv"});
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.out.substr(0, c.out.find('\n')),
            "model,frequency_mhz,elements,r_ohm,x_ohm,z0_ohm,swr,max_gain_dbi,max_gain_dbd,takeoff_deg,figures_takeoff_deg,"
            "front_to_back_db,"
            "front_to_rear_db,beamwidth_azimuth_deg,beamwidth_elevation_deg,ground_model");
  EXPECT_NE(c.out.find("\nemf,146,12," + base::ShortestNumber(s.zin.re) + ","), std::string::npos);
}

TEST(SweepMode, EachPointIsTheReportOfTheFileAtThatFrequency) {
  e2e::WorkDir dir;
  auto s = Arrmodel(dir, {"sweep", "YAGI12.DAT", "--model", "emf", "--from", "140", "--to", "152", "--step", "6", "--format", "json"});
  ASSERT_EQ(s.status, 0) << s.err;
  // The sample file with its frequency item replaced by 152.
  std::string file = dir.Read("YAGI12.DAT");
  file.replace(file.find("146"), 3, "152");
  dir.Write("AT152.DAT", file);
  auto r = Arrmodel(dir, {"report", "AT152.DAT", "--model", "emf", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t last = s.out.find("\"frequency_mhz\": 152");
  ASSERT_NE(last, std::string::npos) << s.out;
  for (const char* key : {"r_ohm", "x_ohm", "swr", "max_gain_dbi", "takeoff_deg", "front_to_back_db", "front_to_rear_db"})
    EXPECT_EQ(JsonValue(s.out, key, last), JsonValue(r.out, key)) << key;
  EXPECT_NE(s.out.find("\"frequency_mhz\": 140,"), std::string::npos);
  EXPECT_NE(s.out.find("\"frequency_mhz\": 146,"), std::string::npos);
  EXPECT_NE(JsonValue(s.out, "bandwidth_swr2_mhz").find("<missing"), 0u);
}

TEST(SweepMode, BandwidthsInterpolatedBetweenThePoints) {
  e2e::WorkDir dir;
  auto s = Arrmodel(dir, {"sweep", "YAGI12.DAT", "--model", "emf", "--from", "130", "--to", "160", "--step", "1", "--format", "csv"});
  ASSERT_EQ(s.status, 0) << s.err;
  // Read the points back and find the 2:1 band edges directly.
  std::vector<double> f, swr;
  std::size_t pos = s.out.find('\n') + 1;
  while (s.out[pos] != '\n') {
    const std::size_t end = s.out.find('\n', pos);
    // Each line starts with the model's name.
    const std::string line = s.out.substr(pos, end - pos).substr(4);
    f.push_back(std::stod(line));
    const std::size_t c3 = line.find(',', line.find(',', line.find(',') + 1) + 1);
    swr.push_back(line[c3 + 1] == ',' ? 1e300 : std::stod(line.substr(c3 + 1)));
    pos = end + 1;
  }
  ASSERT_EQ(f.size(), 31u);
  std::size_t best = 0;
  for (std::size_t i = 0; i < swr.size(); ++i)
    if (swr[i] < swr[best]) best = i;
  ASSERT_LT(swr[best], 2);
  std::size_t lo = best, hi = best;
  while (lo > 0 && swr[lo - 1] < 2) --lo;
  while (hi + 1 < swr.size() && swr[hi + 1] < 2) ++hi;
  ASSERT_GT(lo, 0u);
  ASSERT_LT(hi + 1, swr.size());
  const double low = f[lo - 1] + (2 - swr[lo - 1]) / (swr[lo] - swr[lo - 1]) * (f[lo] - f[lo - 1]);
  const double high = f[hi] + (2 - swr[hi]) / (swr[hi + 1] - swr[hi]) * (f[hi + 1] - f[hi]);
  const std::size_t b = s.out.find("\nswr2,");
  ASSERT_NE(b, std::string::npos) << s.out;
  const std::string band = s.out.substr(b + 6, s.out.find('\n', b + 1) - b - 6);
  EXPECT_NEAR(std::stod(band), low, 1e-9);
  EXPECT_NEAR(std::stod(band.substr(band.find(',') + 1)), high, 1e-9);
}

TEST(SweepMode, PlotsFromCurveFilesOfTheXyPlot) {
  e2e::WorkDir dir;
  auto s = Arrmodel(dir, {"sweep", "YAGI12.DAT", "--model", "emf", "--from", "144", "--to", "148", "--step", "0.5", "--plots"});
  ASSERT_EQ(s.status, 0) << s.err;
  for (const char* f : {"SWEEPSWR.DAT", "SWEEPGAN.DAT", "SWEEPSWR.PNG", "SWEEPGAN.PNG"}) EXPECT_TRUE(dir.Exists(f)) << f;
  const std::string swr = dir.Read("SWEEPSWR.DAT");
  EXPECT_EQ(swr.substr(0, swr.find("\r\n")), ".65,.7,7,5,1,1,2,2,2,1,1,1,1,OFF");
  EXPECT_NE(swr.find("  144.500000"), std::string::npos);
  EXPECT_EQ(std::count(swr.begin(), swr.end(), '\n'), 6 + 9);
}

TEST(NecMode, OptionsReachTheDeckAndTheTakeoffDefaultsToThatOfTheReport) {
  e2e::WorkDir dir;
  auto r = Arrmodel(dir, {"nec", "YAGI12.DAT", "--segments", "11", "--ground-model", "sommerfeld", "--azimuth", "20",
                          "--takeoff", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\nGW 1 11 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nGN 2 "), std::string::npos);
  EXPECT_NE(r.out.find("\nEX 0 2 6 0 1 0\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nRP 0 1 361 1000 80 0 0 1\n"), std::string::npos);
  // By default the azimuth cut is at the take-off angle of the report (theta from the zenith).
  auto j = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--format", "json"});
  const double takeoff = std::stod(JsonValue(j.out, "takeoff_deg"));
  auto d = Arrmodel(dir, {"nec", "YAGI12.DAT"});
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_NE(d.out.find("\nRP 0 1 361 1000 " + base::ShortestNumber(90 - takeoff) + " 0 0 1\n"), std::string::npos)
      << d.out;
  EXPECT_NE(d.out.find("\nGN 0 "), std::string::npos);
  // --ground, the older name, still serves; the two must agree.
  auto old = Arrmodel(dir, {"nec", "YAGI12.DAT", "--ground", "sommerfeld"});
  ASSERT_EQ(old.status, 0) << old.err;
  EXPECT_NE(old.out.find("\nGN 2 "), std::string::npos);
  auto both = Arrmodel(dir, {"nec", "YAGI12.DAT", "--ground", "sommerfeld", "--ground-model", "reflection"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--ground-model and --ground (its older name) disagree"), std::string::npos) << both.err;
}

TEST(CheckMode, EveryComparedQuantityAndAFailure) {
  e2e::WorkDir dir;
  auto r = Arrmodel(dir, {"check"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 17 + 1);
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos);
  EXPECT_NE(r.out.find("Mutual 2    X "), std::string::npos);
  // A table whose first node is off by a little fails the quadrature check only.
  std::string table = dir.Read("GAUSS32.DAT");
  const std::size_t digit = table.find_first_of("123456789", table.find('.'));
  table[digit] = table[digit] == '9' ? '8' : static_cast<char>(table[digit] + 1);
  dir.Write("GAUSS32.DAT", table);
  auto f = Arrmodel(dir, {"check"});
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.out.find("Quadrature  sum"), std::string::npos);
  EXPECT_NE(f.out.find("FAIL"), std::string::npos);
}

TEST(CommandLine, UsageErrorsHaveStatus2) {
  e2e::WorkDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"report"},
      {"report", "A.DAT", "B.DAT"},
      {"report", "YAGI12.DAT", "--format", "xml"},
      {"report", "YAGI12.DAT", "--azimuth", "91"},
      {"report", "YAGI12.DAT", "--takeoff", "89.5"},
      {"report", "YAGI12.DAT", "--z0", "0"},
      {"report", "YAGI12.DAT", "--z0", "fifty"},
      {"report", "YAGI12.DAT", "--bogus"},
      {"report", "YAGI12.DAT", "--files=yes"},
      {"report", "YAGI12.DAT", "--threads", "0"},
      {"sweep", "YAGI12.DAT", "--from", "144", "--to", "148"},
      {"sweep", "YAGI12.DAT", "--from", "100", "--to", "300", "--step", "0.09"},
      {"sweep", "YAGI12.DAT", "--from", "148", "--to", "144", "--step", "1"},
      {"sweep", "YAGI12.DAT", "--from", "144", "--to", "144", "--step", "1", "--plots"},
      {"nec", "YAGI12.DAT", "--segments", "20"},
      {"nec", "YAGI12.DAT", "--ground", "perfect"},
      {"check", "extra"},
      {"frobnicate"},
  };
  for (const auto& args : cases) {
    auto r = Arrmodel(dir, args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args.back() : "");
    EXPECT_NE(r.err.find("arrmodel: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const std::vector<std::vector<std::string>> design = {
      {"write", "--design", "12", "--frequency", "146", "OUT.DAT"},
      {"write", "--design", "0.4", "--frequency", "146", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "0.5", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "10000", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "146", "--ground", "0,0,10", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "146", "--ground", "0.005,13", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "146", "--ground", "0.005,13,0", "OUT.DAT"},
      {"write", "--design", "1", "--frequency", "146"},
      {"write", "--design", "1", "--frequency", "146", "GAUSS32.DAT"},  // a data file of arrmodel
      {"list", "--frequency", "1e40"},
      {"draw"},
  };
  const std::string gauss = dir.Read("GAUSS32.DAT");
  ASSERT_FALSE(gauss.empty());
  for (const auto& args : design) {
    auto r = Arrdsign(dir, args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("arrdsign: "), std::string::npos) << r.err;
  }
  EXPECT_FALSE(dir.Exists("OUT.DAT"));
}

TEST(CommandLine, FaultsAreOneErrorLineWithStatus1) {
  e2e::WorkDir dir;
  ExpectOneErrorLine(Arrmodel(dir, {"report", "NOSUCH.DAT"}), "File not found: NOSUCH.DAT");
  EXPECT_FALSE(dir.Exists("NOSUCH.DAT"));
  dir.Write("BADSPACE.DAT", " 146 , 0 , 1 , 10 , 2 \r\n 0, 0\r\n 1, 1\r\n .6, .6\r\n");
  ExpectOneErrorLine(Arrmodel(dir, {"report", "BADSPACE.DAT"}),
                     "Bad input: BADSPACE.DAT line 2, item 2: found \"0\", expected the position of element 2 in m, "
                     "beyond that of element 1 (0 m): the positions increase from element 1, the reflector, along the "
                     "boom");
  dir.Write("SHORT.DAT", " 146 , 0 , 1 , 10 , 2 \r\n 0, .3\r\n 1\r\n");
  ExpectOneErrorLine(Arrmodel(dir, {"sweep", "SHORT.DAT", "--from", "140", "--to", "150", "--step", "5"}),
                     "Bad input: SHORT.DAT line 4, item 1: found the end of the file, expected the length of element 2 "
                     "in m; the 2 lengths began on line 3, which holds 1 of them");
  e2e::WorkDir empty(false);
  empty.Write("YAGI12.DAT", dir.Read("YAGI12.DAT"));
  // The induced-EMF model needs the quadrature table; the moment model does
  // not.  A data file that is nowhere names both places it was looked for:
  // beside a build's program the installed data folder does not exist.
  const std::string here = fs::canonical(empty.Path()).string();
  const std::string installed = (fs::canonical(ARRMODEL_BIN).parent_path().parent_path() / "share/yagi-arrays").string();
  auto missing = [&](const std::string& name) {
    return "File not found: " + name + " (looked in the current folder " + here + " and in the installed data folder " +
           installed + ", which does not exist)";
  };
  ASSERT_FALSE(fs::exists(installed));
  ExpectOneErrorLine(Arrmodel(empty, {"report", "YAGI12.DAT", "--model", "emf"}), missing("GAUSS32.DAT"));
  EXPECT_EQ(Arrmodel(empty, {"report", "YAGI12.DAT"}).status, 0);
  ExpectOneErrorLine(Arrmodel(empty, {"check"}), missing("GAUSS32.DAT"));
  ExpectOneErrorLine(Arrmodel(empty, {"report", "YAGI12.DAT", "--plots"}), missing("HDWRE.CFG"));
  // ... and before any result file is written.
  ExpectOneErrorLine(Arrmodel(empty, {"report", "YAGI12.DAT", "--files", "--plots"}), missing("HDWRE.CFG"));
  ExpectOneErrorLine(Arrmodel(empty, {"sweep", "YAGI12.DAT", "--from", "145", "--to", "147", "--step", "1", "--plots"}),
                     missing("HDWRE.CFG"));
  for (const char* f : {"IB_AMPL.DAT", "IB_PHASE.DAT", "ELEVPATT.DAT", "SWEEPSWR.DAT"}) EXPECT_FALSE(empty.Exists(f)) << f;
  ExpectOneErrorLine(Arrdsign(dir, {"write", "--design", "1", "--frequency", "146", "NO/SUCH/DIR.DAT"}),
                     "File cannot be created: NO/SUCH/DIR.DAT: No such file or directory");
}

TEST(CommandLine, HelpAndVersion) {
  e2e::WorkDir dir;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"report", "--help"}, {"sweep", "--help"}, {"nec", "--help"}, {"check", "--help"}}) {
    auto r = Arrmodel(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << r.out;
  }
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"list", "--help"}, {"write", "--help"}}) {
    auto r = Arrdsign(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << r.out;
  }
  EXPECT_EQ(Arrmodel(dir, {"--version"}).out, std::string("arrmodel ") + base::kVersion + "\n");
  EXPECT_EQ(Arrdsign(dir, {"--version"}).out, std::string("arrdsign ") + base::kVersion + "\n");
}

TEST(CommandLine, InstalledProgramFindsItsDataFiles) {
  // An installed tree: bin/arrmodel and share/yagi-arrays/ with the data files.
  e2e::WorkDir prefix(false);
  fs::create_directories(prefix.Path() / "bin");
  fs::create_directories(prefix.Path() / "share/yagi-arrays");
  fs::copy_file(ARRMODEL_BIN, prefix.Path() / "bin/arrmodel");
  for (const char* f : {"GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT"})
    fs::copy_file(fs::path(ARR_SOURCE_DIR) / "data" / f, prefix.Path() / "share/yagi-arrays" / f);
  e2e::WorkDir work(false);
  work.Write("YAGI12.DAT", e2e::WorkDir().Read("YAGI12.DAT"));
  const std::string bin = (prefix.Path() / "bin/arrmodel").string();
  auto r = e2e::RunPiped(bin, {"report", "YAGI12.DAT", "--plots"}, work.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(work.Exists("AZIMPATT.PNG"));
  EXPECT_EQ(e2e::RunPiped(bin, {"check"}, work.Path()).status, 0);
  // The current folder comes first: a broken table there is the one read.
  work.Write("GAUSS32.DAT", "1, 2\r\n");
  EXPECT_EQ(e2e::RunPiped(bin, {"check"}, work.Path()).err, "Error: Input past end of file: GAUSS32.DAT\n");
  // A data file in neither place names both.
  fs::remove(work.Path() / "GAUSS32.DAT");
  fs::remove(prefix.Path() / "share/yagi-arrays/GAUSS32.DAT");
  EXPECT_EQ(e2e::RunPiped(bin, {"report", "YAGI12.DAT", "--model", "emf"}, work.Path()).err,
            "Error: File not found: GAUSS32.DAT (looked in the current folder " + fs::canonical(work.Path()).string() +
                " and in the installed data folder " + fs::canonical(prefix.Path() / "share/yagi-arrays").string() +
                ")\n");
}

TEST(DesignModes, WriteEqualsTheInteractiveFile) {
  struct Case {
    std::vector<std::string> answers;  // file, sigma, epsr, height, frequency, design
    std::vector<std::string> args;
    std::string err;
  };
  // Above the interactive program's limit the height asked for is written
  // (the rest of the file as the interactive program writes it), with a note.
  const std::string limit =
      "Note: the height 20 m is above 5 wavelengths over real ground (10.3 m at 146 MHz): written as given, for the "
      "moment model of arrmodel's modes; the interactive arrdsign would cut it to 5 wavelengths, as the interactive "
      "arrmodel and --model emf do when they read it\n";
  const std::vector<Case> cases = {
      {{"OUT.DAT", "", "", "", "146", "1"}, {"--design", "1", "--frequency", "146"}, ""},
      {{"OUT.DAT", ".005", "13", "20", "146", "3.5"}, {"--design", "3.5", "--frequency", "146", "--ground", ".005,13,20"}, limit},
      {{"OUT.DAT", "0", "1", "500", "9999", "11"}, {"--design=11", "--frequency=9999", "--ground=0,1,500"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ScopedWorkDir interactive(false);
    {
      ScopedVirtualPlatform v;
      v.vp.Type(" ");
      for (const std::string& l : c.answers) v.vp.TypeLine(l);
      v.vp.Type(" ");
      design::RunDesignSession();
    }
    e2e::WorkDir dir(false);
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("OUT.DAT");
    auto r = Arrdsign(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    std::string want = ScopedWorkDir::Read("OUT.DAT");
    if (!c.err.empty()) want.replace(want.find(" 10.26712 "), 10, " 20 ");
    EXPECT_EQ(dir.Read("OUT.DAT"), want);
  }
}

TEST(DesignModes, ListShowsTheTableWithLengthsAtTheFrequency) {
  e2e::WorkDir dir;
  auto r = Arrdsign(dir, {"list", "--frequency", "146"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 13);
  // Lengths as in the design table of the interactive program at 146 MHz.
  EXPECT_NE(r.out.find("     1        12                   2.4      4.9282        13.6\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    11        22                   6.2      12.731        16.4\n"), std::string::npos);
  auto plain = Arrdsign(dir, {"list"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find("Length (m)"), std::string::npos);
}
