// The tuning screen without a terminal: the array file it writes read back
// by the reader, its state machine key by key, and whole runs on the
// virtual full screen (the figures shown are always those of the table,
// keys typed during a computation come as one batch, a resize redraws at
// the new size, a save keeps the old file as a backup).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/array_analysis.h"
#include "analysis/array_file.h"
#include "modes/tune_figures.h"
#include "modes/tune_file.h"
#include "modes/tune_loop.h"
#include "modes/tune_state.h"
#include "modes/tune_view.h"
#include "platform/keys.h"
#include "platform/virtual.h"
#include "tests/test_support.h"

namespace {

using platform::KeyPress;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;
using tune::Action;
using tune::Design;
using tune::TuneState;

analysis::ModelChoice Emf() {
  analysis::ModelChoice m;
  m.kind = analysis::ModelKind::Emf;
  return m;
}

// The delivered sample as the mode starts with it.
TuneState SampleState() {
  arrayfile::ArraySpec spec;
  arrayfile::ArrayItems items;
  EXPECT_EQ(arrayfile::ReadArrayFileItems("YAGI12.DAT", spec, items), arrayfile::ReadOutcome::Ok);
  items.position = spec.position;
  items.length = spec.length;
  return tune::InitialState("YAGI12.DAT", items, Emf(), 50);
}

void ExpectSameSpec(const arrayfile::ArraySpec& a, const arrayfile::ArraySpec& b) {
  EXPECT_EQ(a.frequencyMHz, b.frequencyMHz);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.elementCount, b.elementCount);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.length, b.length);
  EXPECT_EQ(a.diameterCm, b.diameterCm);
  EXPECT_EQ(a.wavelength, b.wavelength);
  EXPECT_EQ(a.wavenumber, b.wavenumber);
  EXPECT_EQ(a.electricalHeight, b.electricalHeight);
}

// The file the screen writes reads back as the very design, and the
// in-memory reader gives the array the file reader gives.
TEST(TuneFile, WrittenArrayReadsBackExactly) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  TuneState s = SampleState();
  // Values as edits leave them, and values of the file as they were.
  s.design.length[3] = 0.9254932;
  s.design.position[5] = 1.4272740000000001;
  s.design.diameterCm[0] = 0.000123;
  s.design.height = 123.5;  // above 5 wavelengths: the reader's clamp applies, on both paths
  tune::WriteArrayFile("OUT.DAT", s.design);
  arrayfile::ArraySpec fromFile, fromItems;
  arrayfile::ArrayItems items;
  ASSERT_EQ(arrayfile::ReadArrayFileItems("OUT.DAT", fromFile, items), arrayfile::ReadOutcome::Ok);
  EXPECT_TRUE(tune::SameDesign(items, s.design));
  arrayfile::SpecFromItems("OUT.DAT", s.design, fromItems);
  ExpectSameSpec(fromFile, fromItems);
  EXPECT_LT(fromFile.height, 123.5);
  // arrdsign's layout: four lines, CR LF, blank sign positions.
  const std::string text = ScopedWorkDir::Read("OUT.DAT");
  EXPECT_EQ(text.substr(0, text.find('\r')), " 146 , .005 , 13 , 123.5 , 12 ");
  EXPECT_NE(text.find(" 1.4272740000000002,"), std::string::npos) << text;  // every digit it needs
  EXPECT_NE(text.find(" .000123,"), std::string::npos) << text;
}

KeyPress Key(int code, int mods = 0) { return {code, mods}; }

TEST(TuneKeys, ArrowsChangeTheSelectedElementByTheStep) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  const TuneState start = SampleState();
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    int element;  // 0-based
    double position, length, diameterCm;
  };
  const Design& d = start.design;
  const std::vector<Case> cases = {
      {"length", {Key(platform::kKeyRight)}, 1, d.position[1], 0.9847945, d.diameterCm[1]},
      {"shorter", {Key(platform::kKeyLeft), Key(platform::kKeyLeft)}, 1, d.position[1], 0.9817945, d.diameterCm[1]},
      {"position", {Key(platform::kKeyRight, platform::kModShift)}, 1, 0.3111918, d.length[1], d.diameterCm[1]},
      {"position keys", {Key('['), Key('[')}, 1, 0.3081918, d.length[1], d.diameterCm[1]},
      {"diameter", {Key(platform::kKeyRight, platform::kModCtrl)}, 1, d.position[1], d.length[1], 0.824161},
      {"diameter alt", {Key(platform::kKeyLeft, platform::kModAlt)}, 1, d.position[1], d.length[1], 0.624161},
      {"step 5 mm", {Key('+'), Key(platform::kKeyRight)}, 1, d.position[1], 0.9887945, d.diameterCm[1]},
      {"other element", {Key(platform::kKeyDown), Key(platform::kKeyRight)}, 2, d.position[2], 0.9483014,
       d.diameterCm[2]},
      {"typed length", {Key('0'), Key('.'), Key('9'), Key('5'), Key(platform::kKeyEnter)}, 1, d.position[1], 0.95,
       d.diameterCm[1]},
      {"typed diameter", {Key('d'), Key('1'), Key(platform::kKeyEnter)}, 1, d.position[1], d.length[1], 1},
      {"tab to position", {Key('3'), Key('\t'), Key(platform::kKeyBackspace), Key('.'), Key('3'),
                           Key(platform::kKeyEnter)}, 1, 0.3, d.length[1], d.diameterCm[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TuneState s = start;
    for (const KeyPress& k : c.keys) EXPECT_EQ(tune::HandleKey(s, k), Action::None);
    EXPECT_EQ(s.selected, c.element);
    EXPECT_EQ(s.design.position[c.element], c.position);
    EXPECT_EQ(s.design.length[c.element], c.length);
    EXPECT_EQ(s.design.diameterCm[c.element], c.diameterCm);
    EXPECT_TRUE(tune::Unsaved(s));
  }
}

TEST(TuneKeys, RefusedChangesLeaveTheDesign) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  TuneState s = SampleState();
  const Design before = s.design;
  // Into the next element, beyond 7/8 of a wavelength, a diameter above a
  // quarter of the length, a frequency of 0: refused with a message.
  const std::vector<std::vector<KeyPress>> refused = {
      {Key('p'), Key('.'), Key('5'), Key(platform::kKeyEnter)},
      {Key('3'), Key(platform::kKeyEnter)},
      {Key('d'), Key('3'), Key('0'), Key(platform::kKeyEnter)},
      {Key('f'), Key('0'), Key(platform::kKeyEnter)},
      {Key('x')}};
  for (const auto& keys : refused) {
    Action last = Action::None;
    for (const KeyPress& k : keys) last = tune::HandleKey(s, k);
    EXPECT_EQ(last, Action::Beep);
    EXPECT_TRUE(tune::SameDesign(s.design, before));
    EXPECT_TRUE(s.undo.empty());
  }
  // Moving the reflector forward moves the others back: it stays at 0.
  s.selected = 0;
  EXPECT_EQ(tune::HandleKey(s, Key(platform::kKeyRight, platform::kModShift)), Action::None);
  EXPECT_EQ(s.design.position[0], 0);
  EXPECT_EQ(s.design.position[1], 0.3091918);
  EXPECT_EQ(s.design.position[11], 4.990959);
}

TEST(TuneKeys, UndoRedoQuitAndWrite) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  TuneState s = SampleState();
  const Design first = s.design;
  EXPECT_EQ(tune::HandleKey(s, Key('q')), Action::Quit);  // nothing to save
  for (int i = 0; i < 3; ++i) tune::HandleKey(s, Key(platform::kKeyRight));
  tune::HandleKey(s, Key('f'));
  for (char c : std::string("144\r")) tune::HandleKey(s, Key(c == '\r' ? platform::kKeyEnter : c));
  EXPECT_EQ(s.design.frequencyMHz, 144);
  const Design last = s.design;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tune::HandleKey(s, Key('u')), Action::None);
  EXPECT_TRUE(tune::SameDesign(s.design, first));
  EXPECT_EQ(tune::HandleKey(s, Key('u')), Action::Beep);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tune::HandleKey(s, Key('r')), Action::None);
  EXPECT_TRUE(tune::SameDesign(s.design, last));
  // Unsaved: q asks; Esc stays, y saves and quits.
  EXPECT_EQ(tune::HandleKey(s, Key('q')), Action::None);
  EXPECT_EQ(s.prompt, tune::Prompt::QuitUnsaved);
  EXPECT_EQ(tune::HandleKey(s, Key(platform::kKeyEsc)), Action::None);
  EXPECT_EQ(s.prompt, tune::Prompt::None);
  tune::HandleKey(s, Key('q'));
  EXPECT_EQ(tune::HandleKey(s, Key('y')), Action::SaveAndQuit);
  // w asks for a name.
  tune::HandleKey(s, Key('w'));
  for (char c : std::string("B.DAT")) tune::HandleKey(s, Key(c));
  EXPECT_EQ(tune::HandleKey(s, Key(platform::kKeyEnter)), Action::WriteAs);
  EXPECT_EQ(s.pendingName, "B.DAT");
}

// The figure rows of a frame.
std::vector<std::string> FigureRows(const platform::CellGrid& g) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 7; ++r) {
    std::string t = g.RowText(r).substr(39);
    t.erase(t.find_last_not_of(' ') + 1);
    rows.push_back(t);
  }
  return rows;
}

// A whole run: every frame shows the figures of the length in its table
// (or none yet), five keys that come together are one change and one
// computation, and what w writes is what report analyses to the same figures.
TEST(TuneRun, FramesShowTheFiguresOfTheirTable) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  platform::VirtualFullScreen screen;
  std::vector<KeyPress> five(5, Key(platform::kKeyRight));
  screen.QueueKeys(five);
  screen.QueueResize(100, 30);
  screen.QueueText("wOUT.DAT\r");
  screen.QueueText("s");
  screen.QueueText("q");
  TuneState s = SampleState();
  EXPECT_EQ(tune::RunTuner(screen, s), 0);
  ASSERT_GT(screen.frames.size(), 3u);

  // The figures of each length the run can show, computed alone.
  auto figuresAt = [&](double length) {
    TuneState t = s;
    t.design.length[1] = length;
    return tune::FigureLines(tune::ComputeFigures(t));
  };
  const std::vector<std::string> atStart = figuresAt(s.design.length[1]);
  const std::vector<std::string> atEnd = figuresAt(0.9887945);
  bool sawEnd = false;
  for (const platform::CellGrid& g : screen.frames) {
    const std::string row = g.RowText(3);  // the driven element
    ASSERT_TRUE(row.find("0.9838") != std::string::npos || row.find("0.9888") != std::string::npos) << row;
    const bool end = row.find("0.9888") != std::string::npos;
    sawEnd |= end;
    EXPECT_EQ(FigureRows(g), end ? atEnd : atStart);
  }
  EXPECT_TRUE(sawEnd);
  EXPECT_EQ(screen.frames.back().cols, 100);
  EXPECT_EQ(screen.frames.back().rows, 30);
  EXPECT_EQ(screen.frames.back().RowText(29).substr(0, 5), "?Help");

  // report's analysis of the written file: the same figures.
  const cli::ArrayReport r = cli::Analyse("OUT.DAT", nullptr, 50, Emf());
  tune::TuneFigures f;
  f.report = r;
  f.cutTakeoffDeg = r.figures.takeoffDeg;
  EXPECT_EQ(tune::FigureLines(f), atEnd);
  // s saved the same design over OUT.DAT, keeping the first one as its backup.
  EXPECT_EQ(ScopedWorkDir::Read("OUT.DAT"), ScopedWorkDir::Read("OUT.DAT.bak"));
  EXPECT_FALSE(std::filesystem::exists("YAGI12.DAT.bak"));
}

// w onto a data file of the program (here the quadrature table, asked
// about as any existing file) is refused with the reason; the table stays.
TEST(TuneRun, WriteOntoADataFileIsRefused) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  const std::string table = ScopedWorkDir::Read("GAUSS32.DAT");
  ASSERT_FALSE(table.empty());
  platform::VirtualFullScreen screen;
  screen.QueueText("wGAUSS32.DAT\r");
  screen.QueueText("y");
  screen.QueueText("q");
  EXPECT_EQ(tune::RunTuner(screen, SampleState()), 0);
  bool said = false;
  for (const platform::CellGrid& g : screen.frames)
    said |= g.Text().find("Not written: the file 'GAUSS32.DAT' is the same file as the data file") != std::string::npos;
  EXPECT_TRUE(said) << screen.frames.back().Text();
  EXPECT_EQ(ScopedWorkDir::Read("GAUSS32.DAT"), table);
  EXPECT_FALSE(std::filesystem::exists("GAUSS32.DAT.bak"));
}

// A model that cannot be analysed (not built, or faulting) shows its error
// line in place of the figures; the run goes on.
TEST(TuneRun, ModelFaultIsShownNotFatal) {
  ScopedWorkDir dir;
  ScopedVirtualPlatform vp;
  TuneState s = SampleState();
  // Segments shorter than the thin-wire model allows: the moment model
  // refuses the array.
  s.model.kind = analysis::ModelKind::Moment;
  s.model.segments = 201;
  const tune::TuneFigures f = tune::ComputeFigures(s);
  ASSERT_FALSE(f.error.empty());
  const platform::CellGrid g = tune::RenderView(s, &f, nullptr, {80, 25});
  EXPECT_NE(g.RowText(1).find("Error: "), std::string::npos) << g.Text();
}

}  // namespace
