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

}  // namespace platform
