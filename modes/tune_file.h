// The array file of the tuning screen: the four lines arrdsign writes
// (frequency, conductivity, dielectric constant, height and the element
// count; the positions; the lengths; the diameters), each number in the
// fewest digits that read back as the very value shown and analysed.
#pragma once

#include <string>

#include "modes/tune_state.h"

namespace tune {

std::string ArrayFileText(const Design& d);

// The name of the backup of an array file.
std::string BackupName(const std::string& name);

// Write d to name through the one file writer, complete or not at all; an
// existing file is first copied whole to its backup.  Returns the backup's
// name, empty when there was no old file.  Faults as WriteWholeFile.
std::string WriteArrayFile(const std::string& name, const Design& d);

}  // namespace tune
