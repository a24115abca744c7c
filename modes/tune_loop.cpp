#include "modes/tune_loop.h"

#include "base/fault.h"
#include "modes/tune_figures.h"
#include "modes/tune_file.h"
#include "modes/tune_view.h"
#include "platform/distinct_outputs.h"
#include "platform/files.h"

namespace tune {

namespace {

bool Write(TuneState& s, const std::string& name) {
  // Never over a data file of the program (or a link to one), nor its
  // backup.
  const std::string clash = platform::OutputClash({}, {{"the file", name}, {"its backup", BackupName(name)}});
  if (!clash.empty()) {
    NoteWriteFailed(s, clash);
    return false;
  }
  try {
    const std::string backup = WriteArrayFile(name, s.design);
    NoteWritten(s, name, backup);
    return true;
  } catch (const platform::ProgramFault& f) {
    NoteWriteFailed(s, f.Message());
    return false;
  }
}

}  // namespace

int RunTuner(platform::FullScreen& screen, TuneState s) {
  TuneFigures figures;
  BandCurve band;
  bool haveFigures = false, haveBand = false, redraw = true;
  for (;;) {
    // The figures of what the table shows, before the screen shows it.
    if (!haveFigures || !FiguresOf(figures, s)) {
      figures = ComputeFigures(s);
      haveFigures = true;
      redraw = true;
    }
    if (!haveBand || !CurveOf(band, s)) {
      band = StartBand(s);
      haveBand = true;
      redraw = true;
    }
    if (screen.TakeRedraw()) redraw = true;
    if (redraw) {
      screen.Draw(RenderView(s, &figures, &band, screen.Size()));
      redraw = false;
    }
    // Keys typed meanwhile come as one batch: all of them are taken before
    // the next computation, so a held key never builds a queue.
    const std::vector<platform::KeyPress> keys = screen.TakeKeys(band.Complete() ? -1 : 0);
    if (keys.empty()) {
      if (!band.Complete()) {
        ComputeBandPoint(band, s.fileName);
        redraw = true;
      }
      continue;
    }
    bool beep = false;
    for (const platform::KeyPress& k : keys) {
      switch (HandleKey(s, k)) {
        case Action::None:
          break;
        case Action::Beep:
          beep = true;
          break;
        case Action::Save:
          beep |= !Write(s, s.fileName);
          break;
        case Action::WriteAs:
          if (platform::ProbeInputFile(s.pendingName) != platform::InputFileState::Missing)
            AskOverwrite(s, s.pendingName);
          else
            beep |= !Write(s, s.pendingName);
          break;
        case Action::WriteOver:
          beep |= !Write(s, s.pendingName);
          break;
        case Action::SaveAndQuit:
          if (Write(s, s.fileName)) return 0;
          beep = true;
          break;
        case Action::Quit:
          return 0;
      }
    }
    if (beep) screen.Beep();
    redraw = true;
  }
}

}  // namespace tune
