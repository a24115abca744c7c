#include "platform/text_file.h"

#include <string_view>

#include "platform/files.h"

namespace arrayfile {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TextFile OpenTextFile(const std::string& name) {
  TextFile f{name, platform::ReadRequiredFile(name), 0};
  // The UTF-8 byte-order mark some editors put first is no part of the data.
  if (f.data.starts_with(kByteOrderMark)) f.pos = kByteOrderMark.size();
  return f;
}

}  // namespace arrayfile
