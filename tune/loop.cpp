#include "tune/loop.h"

#include "base/fault.h"
#include "tune/figures.h"
#include "tune/file.h"
#include "tune/keys.h"
#include "tune/view.h"
#include "platform/distinct_outputs.h"
#include "platform/file_version.h"
#include "platform/files.h"

namespace tune {

namespace {

// The status of a program ended by Ctrl-C: 128 + SIGINT, as the shell
// expects of an interrupted program.
constexpr int kInterruptedStatus = 130;

enum class WriteResult { Written, Asked, Failed };

// Write the table to name.  A save of the screen's own file (checkChanged)
// first looks whether another program changed it since the screen read or
// wrote it: then nothing is written and the screen asks what to do.
WriteResult Write(TuneState& s, const std::string& name, bool checkChanged) {
  // Never over a data file of the program (or a link to one), nor its
  // backup.
  const std::string clash = platform::OutputClash({}, {{"the file", name}, {"its backup", BackupName(name)}});
  if (!clash.empty()) {
    NoteWriteFailed(s, clash);
    return WriteResult::Failed;
  }
  try {
    const auto onDisk = platform::ReadFileVersion(name);
    const bool ownFile = name == s.fileName && s.fileBytes.has_value();
    const bool changed = ownFile && onDisk && onDisk->bytes != *s.fileBytes;
    if (changed && checkChanged) {
      AskChanged(s);
      return WriteResult::Asked;
    }
    // The backup that holds another program's version stays while the file
    // holds the screen's own.
    const bool leaveBackup = onDisk && ownFile && !changed && !s.backupKept.empty() && s.backupKept == BackupName(name);
    const std::string bytes = WriteArrayFile(name, s.design, onDisk, leaveBackup);
    const BackupNote note = !onDisk       ? BackupNote::None
                            : leaveBackup ? BackupNote::Left
                            : changed     ? BackupNote::OtherVersion
                                          : BackupNote::Made;
    NoteWritten(s, name, bytes, onDisk ? BackupName(name) : std::string(), note);
    return WriteResult::Written;
  } catch (const base::ProgramFault& f) {
    NoteWriteFailed(s, f.Message());
    return WriteResult::Failed;
  }
}

void Reload(TuneState& s) {
  try {
    TuningArray a = ReadTuningArray(s.fileName);
    NoteReloaded(s, a.design, a.bytes);
  } catch (const base::ProgramFault& f) {
    NoteReloadFailed(s, f.Message());
  }
}

bool TooSmall(platform::WindowSize size) { return size.cols < kMinCols || size.rows < kMinRows; }

}  // namespace

int RunTuner(platform::FullScreen& screen, TuneState s) {
  TuneFigures figures;
  BandCurve band;
  ShownResults kept;  // of the designs shown last: not analysed again
  bool haveFigures = false, haveBand = false, redraw = true;
  bool shownTooSmall = false;  // the last frame is the notice of a window too small
  for (;;) {
    // The figures of what the table shows, before the screen shows it.
    if (!haveBand || !CurveOf(band, s)) {
      const BandCurve* k = KeptBand(kept, s);
      band = k ? *k : StartBand(s);
      haveBand = true;
      redraw = true;
    }
    if (!haveFigures || !FiguresOf(figures, s)) {
      if (const TuneFigures* k = KeptFigures(kept, s)) {
        figures = *k;
      } else {
        // The first round of the curve's points beside the figures (on the
        // threads the figures leave free under the moment model).
        figures = ComputeFiguresWithBand(s, band, BandBatch(band, true));
        Keep(kept, figures);
        Keep(kept, band);
      }
      haveFigures = true;
      redraw = true;
    }
    if (screen.TakeRedraw()) redraw = true;
    if (redraw) {
      const platform::WindowSize size = screen.Size();
      screen.Draw(RenderView(s, &figures, &band, size));
      shownTooSmall = TooSmall(size);
      redraw = false;
    }
    // Keys typed meanwhile come as one batch: all of them are taken before
    // the next computation, so a held key never builds a queue.
    const std::vector<platform::KeyPress> keys = screen.TakeKeys(band.Complete() ? -1 : 0);
    if (keys.empty()) {
      if (!band.Complete()) {
        // The next round of points (all cores under the moment model);
        // keys are looked at again after it.
        ComputeBandPoints(band, s.fileName, BandBatch(band));
        Keep(kept, band);
        redraw = true;
      }
      continue;
    }
    // Keys pressed while the window is too small for the screen do nothing
    // (the user cannot see what they would do); q still quits when nothing
    // is unsaved, and Ctrl-C quits or, with unsaved changes, asks as ever
    // (the question is shown once the window is large enough).
    if (shownTooSmall) {
      for (const platform::KeyPress& k : keys) {
        if (!k.pasted && k.code == 'q' && s.prompt == Prompt::None && !Unsaved(s)) return 0;
        if (!k.pasted && CommandOf(k) == Command::Interrupt && HandleKey(s, k) == Action::Interrupt)
          return kInterruptedStatus;
      }
      screen.Beep();
      continue;
    }
    bool beep = false;
    for (const platform::KeyPress& k : keys) {
      const Action action = HandleKey(s, k);
      switch (action) {
        case Action::None:
          break;
        case Action::Beep:
          beep = true;
          break;
        case Action::Save:
          beep |= Write(s, s.fileName, true) == WriteResult::Failed;
          break;
        case Action::SaveAndQuit: {
          const WriteResult w = Write(s, s.fileName, true);
          if (w == WriteResult::Written) return 0;
          if (w == WriteResult::Asked) s.quitAfterWrite = true;
          beep |= w == WriteResult::Failed;
          break;
        }
        case Action::Reload:
          Reload(s);
          s.quitAfterWrite = false;
          break;
        case Action::WriteAs:
          if (platform::ProbeInputFile(s.pendingName) != platform::InputFileState::Missing) {
            AskOverwrite(s, s.pendingName);
            break;
          }
          [[fallthrough]];
        case Action::WriteOver:
        case Action::SaveOver: {
          const std::string name = action == Action::SaveOver ? s.fileName : s.pendingName;
          const WriteResult w = Write(s, name, false);
          if (w == WriteResult::Written && s.quitAfterWrite) return 0;
          beep |= w == WriteResult::Failed;
          break;
        }
        case Action::Quit:
          return 0;
        case Action::Interrupt:
          return kInterruptedStatus;
      }
      // A question answered by staying: the quit that waited on it is off.
      if ((action == Action::None || action == Action::Beep) && s.prompt == Prompt::None) s.quitAfterWrite = false;
    }
    if (beep) screen.Beep();
    redraw = true;
  }
}

}  // namespace tune
