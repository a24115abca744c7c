// Where the data files of the analysis program (GAUSS32.DAT, HDWRE.CFG,
// CHECKMOD.TXT) are found.  The interactive programs read them from the
// current folder only.  The command-line modes set a data folder: a data
// file that is not in the current folder is then read from there.
#pragma once

#include <string>

namespace platform {

// The folder searched after the current folder; empty (the default): the
// current folder only.
void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// The command-line modes: the installed data folder is searched after the
// current folder (when it exists), and a data file found in neither is
// reported with both places (MissingFileDetail).
void SearchInstalledDataFolder();

// The names of the data files.
inline constexpr const char* kDataFileNames[] = {"GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT"};

// True for the names of the data files.
bool IsDataFile(const std::string& name);

// The path to open for a file the programs read: a data file absent from
// the current folder but present in the data folder gives its path there;
// every other name is returned as it is.
std::string ResolveDataFile(const std::string& name);

// The data folder of an installed program: share/yagi-arrays beside the
// bin/ folder holding the running executable; empty when that folder does
// not exist (a program run from its build folder).
std::string InstalledDataFolder();

// Where that folder is, whether it exists or not; empty when the running
// executable cannot be found.
std::string InstalledDataFolderPath();

// The detail of the fault of a file that is not found: the name, and for a
// data file after SearchInstalledDataFolder the places looked in as well:
//   GAUSS32.DAT (looked in the current folder /home/a/arrays and in the
//   installed data folder /usr/share/yagi-arrays)
// ("..., which does not exist" after a data folder that is not there).
std::string MissingFileDetail(const std::string& name);

}  // namespace platform
