#!/usr/bin/env bash
# The engine's alphabets (Cyrillic, Greek): their descriptions from tex/res and
# their glyph files from fonts-cmu, in the assembled resource folder.
set -euo pipefail
: "${TQ_ROOT:?}"
DEST="$TQ_ROOT/build-resources/latex"
CMU=/usr/share/fonts/truetype/cmu
for alphabet in cyrillic greek; do
  mkdir -p "$DEST/$alphabet"
  cp -ru "$TQ_ROOT/tex/res/$alphabet/." "$DEST/$alphabet/"
  for face in cmunrm cmunbx cmunti cmunbi cmunss cmunsx cmunsi cmuntt; do
    if [ ! -f "$CMU/$face.ttf" ]; then
      echo "missing $CMU/$face.ttf (package fonts-cmu)" >&2
      exit 1
    fi
    cp -u "$CMU/$face.ttf" "$DEST/$alphabet/fonts/"
  done
done
