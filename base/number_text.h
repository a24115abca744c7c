// Number text and print templates: every number-to-text conversion of both
// programs goes through these.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

// Text of a value with at most `digits` significant digits (1..18): a sign
// position (blank or "-"), then plain digits, a fraction without a leading
// zero (" .5"), or the exponent form (" 1.436484E-2", " 1E+20").
std::string NumberText(double value, int digits);

// A number printed on its own: NumberText followed by one blank.
std::string PlainNumber(double value, int digits);

// NumberText with every blank removed.
std::string CompactNumber(double value, int digits);

// Remove every blank from a text.
std::string RemoveBlanks(std::string_view text);

// A text without its leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

// One value of a template: a number for a "#" field, a text for a "\ \" field.
using TemplateValue = std::variant<double, std::string>;

// Fill a print template: numeric fields are runs of "#" with at most one
// "."; text fields are "\" blanks "\"; everything else is copied literally,
// the text after the last field included.  Numbers are rounded half away
// from zero to the field's decimals, right-aligned; a value below 1 gets one
// "0" before the point; the sign is that of the unrounded value; a number
// whose integer part does not fit is written in full after a "%".
std::string FillTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values);

}  // namespace base
