#!/usr/bin/env bash
# The math fonts of the visual editor's font list, linked into the product's
# font folder (build-resources/Fonts, beside the executable as Fonts/) where
# the math font catalogue finds them.
set -euo pipefail
ROOT="${TQ_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}"
FONTS="$ROOT/build-resources/Fonts"
mkdir -p "$FONTS"
GYRE=/usr/share/texmf/fonts/opentype/public/tex-gyre-math
for f in /usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf \
         "$GYRE/texgyretermes-math.otf" "$GYRE/texgyrepagella-math.otf" "$GYRE/texgyrebonum-math.otf" \
         "$GYRE/texgyreschola-math.otf" "$GYRE/texgyredejavu-math.otf" \
         /usr/share/fonts/opentype/stix-word/STIXMath-Regular.otf; do
  if [ -f "$f" ]; then
    ln -sfn "$f" "$FONTS/$(basename "$f")"
  else
    echo "  missing math font $f (packages: tools/setup/packages/visual-editor-fonts.txt)" >&2
  fi
done
