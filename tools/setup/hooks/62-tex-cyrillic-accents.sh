#!/usr/bin/env bash
# The glyph file of the Cyrillic accents (\U, \cyrddot), cut from fonts-cmu
# into the Cyrillic alphabet's folder; remade only when its script changes.
set -euo pipefail
: "${TQ_ROOT:?}"
SCRIPT="$TQ_ROOT/tools/alphabets/cyrillic_accents.py"
FOLDER="$TQ_ROOT/build-resources/latex/cyrillic/fonts"
OUT="$FOLDER/cyrillic_accents.ttf"
stamp="$FOLDER/.cyrillic_accents"
want="v1-$(sha256sum "$SCRIPT" | cut -c1-16)"
if [ -f "$OUT" ] && [ "$(cat "$stamp" 2>/dev/null || true)" = "$want" ]; then
  exit 0
fi
mkdir -p "$FOLDER"
tmp="$(mktemp -d "$FOLDER/.accents.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
# fontforge names every glyph it finds odd on standard error: keep that for failures.
if ! /usr/bin/python3 "$SCRIPT" "$tmp/cyrillic_accents.ttf" >"$tmp/log" 2>&1; then
  cat "$tmp/log" >&2
  exit 1
fi
mv "$tmp/cyrillic_accents.ttf" "$OUT"
echo "$want" >"$stamp"
