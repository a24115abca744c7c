// The rule every command-line mode keeps before it writes anything: no
// output is one of the files the mode reads (its inputs and the data files
// of the analysis program) or another of its own outputs.  Two names are
// the same file when they name the same entry of the same folder (however
// the folder is reached: "./B.DAT", "B.DAT", "sub/../B.DAT", a link to the
// folder), or when both lead to one regular file (a hard link, a second
// path; an input named through a symbolic link).  A symbolic link under an
// output's name is no clash: the writer replaces the link and leaves what
// it points to as it is.
//
//   const std::string clash = platform::OutputClash(
//       {{"ARRAY", "D1.DAT"}}, {{"--out", "B.DAT"}, {"--log", "D1.DAT"}});
//   // "--log 'D1.DAT' is the same file as ARRAY 'D1.DAT': an output must
//   //  not replace a file the mode reads"
#pragma once

#include <string>
#include <vector>

namespace platform {

// A file of a mode: what the command line calls it ("ARRAY", "--out", "the
// result file IB_AMPL.DAT") and its name.
struct NamedFile {
  std::string what;
  std::string name;
};

// Whether two output names are the same file in the sense above.
bool SameFile(const std::string& a, const std::string& b);

// The data files of the analysis program (GAUSS32.DAT, HDWRE.CFG,
// CHECKMOD.TXT) wherever a program may read them: in the current folder,
// in the data folder of the modes and in the installed data folder.
std::vector<NamedFile> DataFileInputs();

// The first output that is the same file as an input or as an output
// before it, as the sentence of a usage error; empty when every output is
// a file of its own.  The data files are inputs of every mode.
std::string OutputClash(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

}  // namespace platform
