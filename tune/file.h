// The array file of the tuning screen: the four lines arrdsign writes
// (frequency, conductivity, dielectric constant, height and the element
// count; the positions; the lengths; the diameters), each number in the
// fewest digits that read back as the very value shown and analysed.
#pragma once

#include <optional>
#include <string>

#include "analysis/array_file.h"
#include "tune/state.h"
#include "platform/file_version.h"

namespace tune {

std::string ArrayFileText(const Design& d);

// The name of the backup of an array file: NAME.bak, or, where that name
// would be longer than its folder allows, the name cut to make room for
// "~" and 8 hex digits of the whole name before ".bak" (two long names that
// begin alike keep backups of their own).
std::string BackupName(const std::string& name);

// Write d to name through the one file writer, complete or not at all; an
// existing file is first copied whole to its backup.  Returns the backup's
// name, empty when there was no old file.  Faults as WriteWholeFile.
std::string WriteArrayFile(const std::string& name, const Design& d);

// The same with the old file as it was read (nothing: there is none): its
// backup keeps its permissions and owner, and so does the new file; with
// leaveBackup the backup is left as it is.  Returns the bytes written.
std::string WriteArrayFile(const std::string& name, const Design& d, const std::optional<platform::FileVersion>& old,
                           bool leaveBackup);

// An array file as the screen starts with it: the items the reader made of
// it (positions counted from the reflector, lengths within the reader's
// limits), the reader's array (for its corrections) and the bytes read.
// Faults as the reader.
struct TuningArray {
  Design design;
  base::ArraySpec spec;
  std::optional<std::string> bytes;
};
TuningArray ReadTuningArray(const std::string& name);

}  // namespace tune
