// The live tuning screen's state and its keys: plain data and a pure state
// machine (the state and a key give the new state and what the program must
// do outside it: save, write, quit).  Nothing here draws, computes a
// pattern or touches a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/array_file.h"
#include "analysis/array_model.h"
#include "platform/fullscreen.h"

namespace tune {

// The array as the file will hold it (positions and lengths in metres,
// diameters in centimetres, one section an element).  Equal designs have
// equal figures.
using Design = base::Array;
bool SameDesign(const Design& a, const Design& b);

enum class Field { Position, Length, Diameter };

// The step of the arrow keys: a length, or a fraction of the wavelength.
struct StepSize {
  const char* label;
  const char* shortLabel;  // where the title has no room for label
  double metres;
  double wavelengths;
};
const std::vector<StepSize>& StepSizes();
constexpr int kDefaultStep = 1;  // 1 mm

enum class Prompt {
  None,
  Number,        // a value typed for the selected element (entryField)
  Frequency,     // the design frequency typed
  WriteName,     // the name of the new file
  Overwrite,     // the new file exists: replace it?
  QuitUnsaved,   // quit with unsaved changes: save first?
  Changed,       // the file changed on disk since it was read: reload, overwrite or write elsewhere?
  Help           // the list of keys
};

struct TuneState {
  std::string fileName;  // the array file that s saves
  Design design;         // as shown in the table and analysed
  Design saved;          // as the file holds it
  analysis::ModelChoice model;
  double z0 = 50;
  bool bandGiven = false;  // --band: fixed; otherwise around the design frequency
  double bandFrom = 0, bandTo = 0;
  int selected = 0;        // element index, 0 = element 1
  int step = kDefaultStep;
  std::vector<Design> undo, redo;
  Prompt prompt = Prompt::None;
  Field entryField = Field::Length;
  std::string entry;       // the text typed at a prompt
  std::string pendingName; // the name a confirmation is about
  std::string message;     // the last message, shown until the next key
  bool messageIsError = false;
  // The bytes of fileName as the screen last read or wrote it (nothing: not
  // known): a file that holds others now was changed by another program.
  std::optional<std::string> fileBytes;
  bool quitAfterWrite = false;  // a save before quitting waits on a question
  // A backup that holds the version another program wrote: later saves of
  // the screen's own version leave it as it is.
  std::string backupKept;
};

// A state for an array read from fileName (its items, positions from 0 and
// lengths clamped as the reader does).
TuneState InitialState(const std::string& fileName, const Design& design, const analysis::ModelChoice& model,
                       double z0);

bool Unsaved(const TuneState& s);

// The band of the SWR curve: the one given, or 3 % either side of the
// design frequency.
void BandOf(const TuneState& s, double* from, double* to);

// What the program does after a key, outside the state.
enum class Action {
  None,
  Beep,        // a key that does nothing here, or a value refused (message set)
  Save,        // write the design to s.fileName (with a backup of the old file)
  WriteAs,     // write it to s.pendingName, which then becomes the file (check first whether it exists)
  WriteOver,   // the same, replacing the existing file
  SaveAndQuit,
  Quit,
  Interrupt,   // quit as Ctrl-C does (the status of an interrupted program)
  SaveOver,    // write s.fileName although another program changed it (its version to the backup)
  Reload       // read s.fileName again as the other program left it
};

// A key outside a prompt does the command the table of tune/keys.h
// gives it.  Ctrl-C is taken at any prompt: with unsaved changes it asks
// as q does (a second Ctrl-C then quits without saving), otherwise it
// quits.
Action HandleKey(TuneState& s, const platform::KeyPress& key);

// The outcomes of the actions, told back to the state.
// How a save treated the backup: none (there was no old file), made from
// the old file, left as it was (it holds the version another program wrote),
// or made from the version another program wrote.
enum class BackupNote { None, Made, Left, OtherVersion };
// bytes: what the file now holds.
void NoteWritten(TuneState& s, const std::string& name, const std::string& bytes, const std::string& backup,
                 BackupNote note);
void NoteWriteFailed(TuneState& s, const std::string& error);
void AskOverwrite(TuneState& s, const std::string& name);
// s.fileName holds another version than the screen read or wrote: ask.
void AskChanged(TuneState& s);
// The file read again: its design becomes the table's and the saved one;
// the table as it was stays one undo away.
void NoteReloaded(TuneState& s, const Design& d, const std::optional<std::string>& bytes);
void NoteReloadFailed(TuneState& s, const std::string& error);

// Text of a value as the file holds it and the table shows it.
std::string ValueText(double v);
// The name of element i (0-based) of count: "REF", "DE", "D1" ...; a lone
// element is the driven one, "DE".
std::string ElementName(int i, int count);

}  // namespace tune
