// The result of a search (one shard, or a merge of several) as a text file
// that the merge reads back: every number in the shortest form that reads
// back as the same double, so a merge of files equals a merge in memory.
//
//   arrmodel optimise result 1
//   key 0123456789abcdef
//   identity TEXT                    (the rest of the line)
//   goals MAX_SWR MIN_FB MIN_FR OBJECTIVE   ("-" for a goal not set)
//   seed S
//   campaign-evaluations E
//   shard-count N
//   shards I ...
//   frequencies F ...
//   evaluations-used U
//   first-feasible K
//   stopped 0|1
//   candidate start|best|front      (start and best once, front per member)
//   shard I
//   evaluation K
//   positions ... / lengths ... / diameters ...
//   point F R X SWR GAIN FB FR       (one per analysed frequency)
//   score OBJECTIVE MISS WORST_SWR WORST_GAIN WORST_FB WORST_FR CENTRE_GAIN ANALYSED
//   end
//
// Lines end in CR LF (a bare LF is read as well).
#pragma once

#include <string>
#include <string_view>

#include "optimise/search.h"

namespace optimise {

std::string FormatResult(const SearchResult& r);

// SetupError (saying what is wrong, without the file's name) for text that
// is not a result of this form.
SearchResult ParseResult(std::string_view text);

}  // namespace optimise
