#!/usr/bin/env bash
# Remakes the two seed template databases in resources/database from the
# seed sources beside this script. Needs texlive (xelatex, ctex, preview) and
# a build of the templateseeds tool: bash tools/templateseeds/make_seeds.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="${TQ_BUILD_DIR:-$ROOT/build}"
cmake --build "$BUILD" -j4 --target templateseeds
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SOURCE_DATE_EPOCH=1767225600 QT_QPA_PLATFORM=offscreen
"$BUILD/tools/templateseeds/templateseeds" "$ROOT/tools/templateseeds/seeds_en.txt" \
  "$ROOT/resources/database/tarvequillo_en.db" "$WORK/en"
"$BUILD/tools/templateseeds/templateseeds" --chinese "$ROOT/tools/templateseeds/seeds_zh_cn.txt" \
  "$ROOT/resources/database/tarvequillo_zh_cn.db" "$WORK/zh"
