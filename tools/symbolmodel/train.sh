#!/usr/bin/env bash
# Makes the symbol recogniser from scratch: draws the training pictures from
# the installed fonts, trains on the CPU, exports the model and dictionary
# into resources/models/symbol and the held-out pictures into
# bench/symbol_recognition. Not part of the build or the tests.
#   tools/dev.sh train-symbols [--minutes M] [--per-class N]
# Work files (pictures, checkpoint) stay in build-resources/symbol-training;
# a run that was stopped resumes from its checkpoint.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE="$ROOT/tools/symbolmodel"
WORK="${TQ_SYMBOL_WORK:-$ROOT/build-resources/symbol-training}"
minutes=60 per_class=500
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --per-class) per_class="$2"; shift 2 ;;
    *) echo "usage: tools/dev.sh train-symbols [--minutes M] [--per-class N]" >&2; exit 2 ;;
  esac
done

# Debian's torch wants the threaded OpenBLAS beside it (the generic BLAS is
# tens of times slower); the extra fonts give the drawings variety.
mapfile -t wanted < <(sed 's/#.*//' "$HERE/packages.txt" | tr -s ' \t' '\n' | grep -v '^$')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

PY=/usr/bin/python3
mkdir -p "$WORK"
if [ ! -s "$WORK/train.npz" ]; then
  $PY "$HERE/make_data.py" "$WORK" --per-class "$per_class" --jobs 3
fi
# Two threads at most: the machine is shared.
OMP_NUM_THREADS=2 OPENBLAS_NUM_THREADS=2 $PY "$HERE/train.py" "$WORK" "$ROOT/resources/models/symbol" --minutes "$minutes" --threads 2
mkdir -p "$ROOT/bench/symbol_recognition"
cp -f "$WORK/heldout.bin" "$ROOT/bench/symbol_recognition/heldout.bin"
bash "$ROOT/tools/setup/hooks/32-symbol-model.sh"
