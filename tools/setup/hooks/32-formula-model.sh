#!/usr/bin/env bash
# The formula model trained here (resources/models/formula, made by
# tools/formulamodel) goes into build-resources/ocr under the names the
# formula engine looks for. Quick when the copies are current.
set -euo pipefail
ROOT="${TQ_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}"
SRC="$ROOT/resources/models/formula"
OUT="$ROOT/build-resources/ocr"
[ -d "$SRC" ] || exit 0
mkdir -p "$OUT"
for f in encoder-sim.data decoder.data tokenizer.json model.json; do
  [ -s "$SRC/$f" ] || { echo "32-formula-model: $SRC/$f missing" >&2; exit 1; }
  if ! cmp -s "$SRC/$f" "$OUT/$f"; then
    cp "$SRC/$f" "$OUT/.$f.tmp" && mv -f "$OUT/.$f.tmp" "$OUT/$f"
  fi
done
