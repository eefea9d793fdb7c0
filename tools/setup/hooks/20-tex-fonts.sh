#!/usr/bin/env bash
# Assembles the typesetting engine's resource folder from Debian packages:
#   build-resources/latex/      fonts/... (re-coded glyph files) + tex/res texts
#   build-resources/fontsConf/  the fontconfig folder the engine is started with
#   build-resources/Fonts/      the product's own fonts (OpenType math fonts)
# The glyph files are rebuilt only when the scripts that make them change.
set -euo pipefail
ROOT="${TQ_ROOT:-$(cd "$(dirname "$0")/../../.." && pwd)}"
RES="$ROOT/build-resources"
OUT="$RES/latex"
PREP="$ROOT/tools/fontprep"
mkdir -p "$RES"

stamp="$OUT/fonts/.assembled"
want="v1-$(cat "$PREP/assemble_fonts.py" "$PREP/fontcodes.py" | sha256sum | cut -c1-16)"
if [ "$(cat "$stamp" 2>/dev/null || true)" != "$want" ]; then
  echo "  assembling the TeX glyph files"
  tmp="$(mktemp -d "$RES/.latex-fonts.XXXXXX")"
  trap 'rm -rf "$tmp"' EXIT
  if ! /usr/bin/python3 "$PREP/assemble_fonts.py" "$tmp" >"$tmp/log" 2>&1; then
    cat "$tmp/log" >&2
    exit 1
  fi
  mkdir -p "$OUT"
  rm -rf "$OUT/fonts"
  mv "$tmp/fonts" "$OUT/fonts"
  echo "$want" >"$stamp"
fi

# The engine's XML font descriptions and alphabets kept in the repository.
if [ -d "$ROOT/tex/res" ]; then
  cp -a "$ROOT/tex/res/." "$OUT/"
fi

# fontconfig folder: the system configuration plus the names the product asks for.
mkdir -p "$RES/fontsConf"
cat >"$RES/fontsConf/fonts.conf.new" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="same"><family>Microsoft YaHei</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>Noto Serif CJK SC</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Tinos</family></prefer></alias>
</fontconfig>
XML
if cmp -s "$RES/fontsConf/fonts.conf.new" "$RES/fontsConf/fonts.conf"; then
  rm "$RES/fontsConf/fonts.conf.new"
else
  mv "$RES/fontsConf/fonts.conf.new" "$RES/fontsConf/fonts.conf"
fi

# The product's font folder: the OpenType math fonts the visual editor offers.
mkdir -p "$RES/Fonts"
for f in /usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf \
         /usr/share/texmf/fonts/opentype/public/tex-gyre-math/texgyretermes-math.otf; do
  if [ -f "$f" ]; then
    ln -sfn "$f" "$RES/Fonts/$(basename "$f")"
  fi
done
