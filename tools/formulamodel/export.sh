#!/usr/bin/env bash
# Exports the best weights of a training run into resources/models/formula
# (the engine's ONNX files, the tokenizer, half-precision weights to resume
# from and the held-out figures), then checks the files load and read.
#   export.sh [RUNDIR]   default: $TQ_FORMULA_WORK/run (see train.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
RUN="${1:-${TQ_FORMULA_WORK:-/var/tmp/tarvequillo-formula}/run}"
OUT="$ROOT/resources/models/formula"
PY=/usr/bin/python3
[ -s "$RUN/best.pt" ] || { echo "export.sh: no $RUN/best.pt yet" >&2; exit 1; }
cd "$ROOT/tools/formulamodel"
# A copy first: training may replace best.pt while this reads it.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$RUN/best.pt" "$RUN/tokenizer.json" "$tmp/"
[ -f "$RUN/best.json" ] && cp "$RUN/best.json" "$tmp/"
OMP_NUM_THREADS=2 $PY export.py "$tmp/best.pt" "$tmp/tokenizer.json" "$OUT" ${RUN:+$( [ -f "$tmp/best.json" ] && echo "$tmp/best.json")}
du -ch "$OUT"/* | tail -1
bash "$ROOT/tools/setup/hooks/32-formula-model.sh"
