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
  average) sources=("$RUN/best.pt" "$RUN/last.pt") ;;
  *.pt) sources=("$(realpath -m "$WHICH")") ;;
  *) sources=("$RUN/$WHICH.pt") ;;
esac
for s in "${sources[@]}"; do
  [ -s "$s" ] || { echo "export.sh: no $s yet" >&2; exit 1; }
done
cd "$ROOT/tools/formulamodel"
# Copies first: training may replace the files while this reads them.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copies=()
for s in "${sources[@]}"; do
  copies+=("$tmp/in-${#copies[@]}.pt"); cp "$s" "${copies[-1]}"
done
if [ ${#copies[@]} -gt 1 ]; then
  $PY average.py "$tmp/weights.pt" "${copies[@]}"
else
  mv "${copies[0]}" "$tmp/weights.pt"
fi
cp "$RUN/tokenizer.json" "$tmp/"
figures=()
if [ "$WHICH" = best ] && [ -f "$RUN/best.json" ]; then cp "$RUN/best.json" "$tmp/"; figures=("$tmp/best.json"); fi
OMP_NUM_THREADS=2 $PY export.py "$tmp/weights.pt" "$tmp/tokenizer.json" "$OUT" "${figures[@]}"
[ "$WHICH" = best ] || rm -f "$OUT/figures.json"
du -ch "$OUT"/* | tail -1
bash "$ROOT/tools/setup/hooks/32-formula-model.sh"
