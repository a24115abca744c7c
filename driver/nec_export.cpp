#include "driver/nec_export.h"

namespace nec {

std::string NecDeck(const arrayfile::ArraySpec&, const std::string&, const NecOptions&) { return {}; }

}  // namespace nec
