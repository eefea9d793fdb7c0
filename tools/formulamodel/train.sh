#!/usr/bin/env bash
# Trains the formula model for HOURS (default 2) on formulas people wrote (the
# math of the TeX documentation, corpus.py, printed in twenty faces) and on
# generated ones, rendered beside it by niced processes; run again to resume.
#   TQ_FORMULA_WORK  work folder (shards, logs, checkpoints), outside the repository
#   TQ_TEXBOX        our engine's texbox (default build/tools/texbox/texbox); without
#                    it only pdflatex renders
#   TQ_FORMULA_INIT  weights to start a new run from (e.g. the shipped
#                    resources/models/formula/weights.pt); a run that has a
#                    checkpoint resumes from it instead
#   TQ_FORMULA_WIDE  1: a new run from TQ_FORMULA_INIT grows a narrow model's
#                    encoder to the wide layout (6 x 96 states); a run
#                    resumes in the layout its checkpoint has
#   TQ_FORMULA_LR    peak learning rate (default 8e-4; 4e-4 suits a run from weights,
#                    1e-4 one that resumes a long run)
#   TQ_FORMULA_DECODER_LAYERS  a new run from TQ_FORMULA_INIT grows the decoder
#     to this many layers
#   TQ_FORMULA_THREADS  threads of each trainer rank (default 2 with several
#                    ranks, else 4)
#   TQ_FORMULA_RANKS  processes that train the one model together, each on
#                    captures of its own (default: one for every four
#                    processors beyond two); four ranks of two threads read
#                    some 40 captures a second where one of six read 12
#   TQ_FORMULA_BLAS_THREADS  threads of the decoder's matrix products (default:
#                    the trainer's); 1 where the host takes the processors away
#                    often (high steal time): waiting product threads then
#                    spin in sched_yield and a step took eight times as long
#   TQ_FORMULA_RENDERERS  processes rendering corpus formulas (default: what
#                    the processors leave after the trainer and two for builds)
#   TQ_FORMULA_SEED  first of the training seeds (default 1); a new run
#                    from weights learns more from formulas it has not seen, and
#                    the trainer picks these seeds' shards more often
# Export the best weights into the repository with tools/formulamodel/export.sh.
set -euo pipefail
# One block, read whole before it runs: bash reads a script as it goes, and
# an edit to this file during a run made it start the trainer again.
{
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HOURS="${1:-2}"
WORK="${TQ_FORMULA_WORK:-/var/tmp/tarvequillo-formula}"
# Absolute: the renderers run from the tools folder.
TEXBOX=$(realpath -m "${TQ_TEXBOX:-$ROOT/build/tools/texbox/texbox}")
# Debian's interpreter: python3-torch and python3-onnx live there.
PY=/usr/bin/python3
SEED="${TQ_FORMULA_SEED:-1}"
# Absolute: the trainer runs from its own folder.
INIT="${TQ_FORMULA_INIT:+$(realpath "$TQ_FORMULA_INIT")}"

if ! $PY -c "import torch, onnx, PIL, numpy" 2>/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # OpenBLAS: the generic BLAS is some forty times slower.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    python3-torch libopenblas0-pthread python3-onnx python3-pil python3-numpy
fi
# The corpus is read from texlive's documentation; the looks need the faces
# and packages they print in, and xelatex for unicode-math.
TRAINING_PACKAGES=(texlive-latex-base-doc texlive-latex-recommended-doc texlive-latex-extra-doc
  texlive-science-doc texlive-publishers-doc texlive-latex-extra texlive-science texlive-fonts-extra
  texlive-fonts-recommended texlive-plain-generic texlive-xetex fonts-texgyre fonts-texgyre-math)
missing=()
for p in "${TRAINING_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends \
    "${missing[@]}"
fi
command -v pdflatex >/dev/null && command -v pdftoppm >/dev/null || { echo "train.sh: pdflatex and pdftoppm needed" >&2; exit 1; }

cd "$ROOT/tools/formulamodel"
mkdir -p "$WORK/data" "$WORK/heldout"
# The corpus needs texlive's documentation and the faces the looks print in.
CORPUS="$WORK/corpus"
if [ ! -s "$CORPUS/train.tsv" ]; then
  $PY corpus.py "$CORPUS" > "$WORK/corpus.log" 2>&1 || { cat "$WORK/corpus.log" >&2; exit 1; }
fi
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

# The held-out formulas have seeds of their own (900 on), never used for training.
$PY render.py "$WORK/heldout" --look pdflatex --seed 900 --shards 2 --size 200 >> "$WORK/render-heldout.log" 2>&1
if [ -x "$TEXBOX" ]; then
  $PY render.py "$WORK/heldout" --look texbox --texbox "$TEXBOX" --seed 901 --shards 2 --size 200 >> "$WORK/render-heldout.log" 2>&1
fi

# The held-out documents' own formulas in a few faces.
for look in cm ux_pagella ux_stix2 newtx sans; do
  $PY render.py "$WORK/heldout" --look "$look" --source "$CORPUS/heldout.tsv" --exact --seed 902 --shards 2 \
    --size 400 >> "$WORK/render-heldout.log" 2>&1
done

render() {
  local name="$1"; shift
  nice -n 15 $PY render.py "$WORK/data" "$@" >> "$WORK/render-$name.log" 2>&1 &
  pids+=($!)
}
# Renderers run niced: the trainer comes first. texbox draws some fifteen
# times faster than pdflatex; the trainer takes both looks equally often.
render pdflatex-1 --look pdflatex --seed "$SEED" --shards 400 --size 400
if [ -x "$TEXBOX" ]; then
  render texbox-3 --look texbox --texbox "$TEXBOX" --seed $((SEED + 2)) --shards 400 --size 400
fi
# Ranks of two threads go further than one trainer of many: a rank for
# every four processors beyond the two left for builds.
RANKS="${TQ_FORMULA_RANKS:-$(( ($(nproc) - 2) / 4 ))}"
[ "$RANKS" -ge 1 ] || RANKS=1
if [ "$RANKS" -gt 1 ]; then THREADS="${TQ_FORMULA_THREADS:-2}"; else THREADS="${TQ_FORMULA_THREADS:-4}"; fi
RENDERERS="${TQ_FORMULA_RENDERERS:-$(( $(nproc) - RANKS * THREADS - 4 ))}"
[ "$RENDERERS" -ge 1 ] || RENDERERS=1
# One in three renders formulas that read like mathematics (natural.py), the
# rest the corpus's own, renamed and joined. Each renderer draws far faster
# than the trainer reads: 300 shards of 200 each outlast a day's run and
# keep the work folder to a few GB.
for i in $(seq 1 "$RENDERERS"); do
  if [ $((i % 3)) -eq 0 ]; then
    render "natural-$i" --look real --source natural --seed $((SEED + 30 + i)) --shards 300 --size 200
  else
    render "real-$i" --look real --source "$CORPUS/train.tsv" --seed $((SEED + 10 + i)) --shards 300 --size 200
  fi
done

# The decoder's matrix products run in OpenBLAS, the convolutions in
# OpenMP: by default both get the trainer's threads (a third faster than
# products on one), and neither pool spins once its work is done, or each
# would starve the other.
BLAS_THREADS="${TQ_FORMULA_BLAS_THREADS:-$THREADS}"
OMP_WAIT_POLICY=PASSIVE OPENBLAS_NUM_THREADS="$BLAS_THREADS" OPENBLAS_THREAD_TIMEOUT=4 $PY train.py "$WORK/run" --data "$WORK/data" --heldout "$WORK/heldout" \
  --hours "$HOURS" ${INIT:+--init "$INIT"} ${TQ_FORMULA_WIDE:+--wide} ${TQ_FORMULA_DECODER_LAYERS:+--decoder-layers "$TQ_FORMULA_DECODER_LAYERS"} --lr "${TQ_FORMULA_LR:-8e-4}" \
  --threads "$THREADS" --ranks "$RANKS" --fresh-seed "$SEED" --grow-vocab "$CORPUS/train.tsv" 2>&1 | tee -a "$WORK/train.log"
exit
}
