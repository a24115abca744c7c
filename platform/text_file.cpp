#include "platform/text_file.h"

#include "platform/files.h"

namespace arrayfile {

TextFile OpenTextFile(const std::string& name) { return TextOfBytes(name, platform::ReadRequiredFile(name)); }

}  // namespace arrayfile
