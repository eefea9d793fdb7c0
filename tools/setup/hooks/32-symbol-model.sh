#!/usr/bin/env bash
# Symbol recognition: the trained model and its dictionary (kept in
# resources/models/symbol, made by `tools/dev.sh train-symbols`) go into
# build-resources/ocr under the names the recogniser looks for.
set -euo pipefail
ROOT="${TQ_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}"
SRC="$ROOT/resources/models/symbol"
OUT="$ROOT/build-resources/ocr"
mkdir -p "$OUT"
for f in decoder2.data tokenizer2.json; do
  if [ ! -s "$SRC/$f" ]; then
    # Without them the whiteboard reports its engine as unavailable.
    echo "32-symbol-model: $SRC/$f missing, symbol recognition stays off" >&2
    exit 0
  fi
  cmp -s "$SRC/$f" "$OUT/$f" || cp -f "$SRC/$f" "$OUT/$f"
done
