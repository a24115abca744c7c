#!/usr/bin/env bash
# The build's layer check on a small tree of its own: an include down the
# layers passes; an include of graphics/ or moment/ from emf/ (beside it),
# of emf/ from moment/, of optimise/ from design/ (beside it), of tune/
# from pages/ (beside it) and of cli/ from base/ (above it) each fail,
# naming the file and the include.
#
# Usage: layer_check_test.sh CMAKE CHECK_SCRIPT "LAYER_DEPS"
set -u
cmake=$1 script=$2 deps=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{base,platform,graphics,emf,moment,design,optimise,pages,tune,cli}
echo '#include "base/a.h"' > "$tree/pages/p.cpp"
echo '#include "base/a.h"' > "$tree/emf/e.cpp"
echo '#include "platform/p.h"' > "$tree/moment/m.cpp"
echo '#include "platform/p.h"' > "$tree/design/d.cpp"
check() { "$cmake" -DSOURCE_DIR="$tree" "-DLAYER_DEPS=$deps" -P "$script" 2>&1; }
fail=0
if ! out=$(check); then echo "a tree of includes down the layers was refused: $out"; fail=1; fi
for planted in "emf/e.cpp graphics/g.h" "emf/e.cpp moment/m.h" "moment/m.cpp emf/e.h" "design/d.cpp optimise/o.h" "pages/p.cpp tune/t.h" "base/b.h cli/x.h"; do
  set -- $planted
  cp "$tree/$1" "$tree/$1.keep" 2>/dev/null || : > "$tree/$1.keep"
  echo "#include \"$2\"" >> "$tree/$1"
  if out=$(check); then
    echo "the include of $2 from $1 was let through"; fail=1
  elif ! grep -q "$1 .* includes $2" <<< "$out"; then
    echo "the refusal of $2 from $1 does not name them: $out"; fail=1
  fi
  mv "$tree/$1.keep" "$tree/$1"
done
[ $fail = 0 ] && echo "layer check: 1 tree passed, 6 planted includes refused"
exit $fail
