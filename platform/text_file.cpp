#include "platform/text_file.h"

#include "platform/files.h"

namespace platform {

base::TextFile OpenTextFile(const std::string& name) { return base::TextOfBytes(name, platform::ReadRequiredFile(name)); }

}  // namespace platform
