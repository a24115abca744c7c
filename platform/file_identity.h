// Whether two names are one file: the same device and inode (links
// followed), whatever the names say ("runs/M.DAT" and "./runs/M.DAT").
#pragma once

#include <string>

namespace platform {

// False when either cannot be looked up.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
