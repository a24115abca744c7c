#include "base/numeric.h"

#include <cmath>

#include "base/fault.h"

namespace base {

ext RoundEven(ext v) {
  if (std::isnan(v) || std::isinf(v)) base::RaiseFault(base::Fault::InvalidOperation, "real to integer conversion");
  return std::nearbyint(v);  // the default rounding mode: nearest, halves to even
}

std::int16_t ToInt16(ext v) {
  if (std::isnan(v)) base::RaiseFault(base::Fault::InvalidOperation, "real to integer conversion");
  ext r = std::nearbyint(v);
  if (!(r >= -32768.0L && r <= 32767.0L)) base::RaiseFault(base::Fault::Overflow, "16-bit integer");
  return static_cast<std::int16_t>(r);
}

std::int16_t IntDiv(ext a, ext b) {
  std::int16_t ia = ToInt16(a), ib = ToInt16(b);
  if (ib == 0) base::RaiseFault(base::Fault::DivisionByZero, "integer division");
  int q = ia / ib;  // truncates towards zero
  if (q > 32767) base::RaiseFault(base::Fault::Overflow, "16-bit integer");
  return static_cast<std::int16_t>(q);
}

}  // namespace base
