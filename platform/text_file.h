// Opening an input file as one stream of items for the item reader.
#pragma once

#include <string>

#include "base/item_reader.h"

namespace platform {

// Open a file that must exist (FileNotFound fault naming it otherwise).  A
// UTF-8 byte-order mark at its start is skipped.
base::TextFile OpenTextFile(const std::string& name);

}  // namespace platform
