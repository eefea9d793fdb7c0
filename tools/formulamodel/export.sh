#!/usr/bin/env bash
# Exports trained weights into resources/models/formula (the engine's ONNX
# files, the tokenizer, half-precision weights to resume from and the
# held-out figures) and copies them into the OCR resource folder.
#   export.sh [RUNDIR] [best|last|average|WEIGHTS.pt]   default: $TQ_FORMULA_WORK/run (see train.sh), best
# average: the mean of the best and the last weights of the run; once it read
# better than either, but measure it with bench/formula_recognition first.
# WEIGHTS.pt: weights made apart, e.g. by average.py from the run's
# snapshots/ (the trainer keeps each checkpoint's weights there).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
RUN="${1:-${TQ_FORMULA_WORK:-/var/tmp/tarvequillo-formula}/run}"
WHICH="${2:-best}"
OUT="$ROOT/resources/models/formula"
PY=/usr/bin/python3
case "$WHICH" in
  *.pt) [ -s "$WHICH" ] || { echo "export.sh: no $WHICH" >&2; exit 1; }; WHICH=$(realpath "$WHICH") ;;
  *) for f in $([ "$WHICH" = average ] && echo best last || echo "$WHICH"); do
       [ -s "$RUN/$f.pt" ] || { echo "export.sh: no $RUN/$f.pt yet" >&2; exit 1; }
     done ;;
esac
cd "$ROOT/tools/formulamodel"
# Copies first: training may replace the files while this reads them.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ "$WHICH" = average ]; then
  cp "$RUN/best.pt" "$tmp/best.pt"; cp "$RUN/last.pt" "$tmp/last.pt"
  $PY average.py "$tmp/weights.pt" "$tmp/best.pt" "$tmp/last.pt"
elif [[ "$WHICH" = *.pt ]]; then
  cp "$WHICH" "$tmp/weights.pt"
else
  cp "$RUN/$WHICH.pt" "$tmp/weights.pt"
fi
cp "$RUN/tokenizer.json" "$tmp/"
figures=()
if [ "$WHICH" = best ] && [ -f "$RUN/best.json" ]; then cp "$RUN/best.json" "$tmp/"; figures=("$tmp/best.json"); fi
OMP_NUM_THREADS=2 $PY export.py "$tmp/weights.pt" "$tmp/tokenizer.json" "$OUT" "${figures[@]}"
[ "$WHICH" = best ] || rm -f "$OUT/figures.json"
du -ch "$OUT"/* | tail -1
bash "$ROOT/tools/setup/hooks/32-formula-model.sh"
