#!/usr/bin/env bash
# Installs the desktop entry and the application icon for the current user.
# Idempotent: files are only rewritten when their content changes.
set -euo pipefail
ROOT="${TQ_ROOT:?TQ_ROOT must be set}"
BUILD="${TQ_BUILD_DIR:-$ROOT/build}"
if [ -z "${XDG_DATA_HOME:-}" ] && [ -z "${HOME:-}" ]; then
  echo "desktop entry: no home folder, skipped"
  exit 0
fi
DATA="${XDG_DATA_HOME:-$HOME/.local/share}"
ICONS="$DATA/icons/hicolor"
changed=0

# put <source> <destination>
put() {
  if [ -f "$1" ] && ! cmp -s "$1" "$2"; then
    install -D -m 644 "$1" "$2"
    changed=1
  fi
}

put "$ROOT/resources/icons/app/tarvequillo.svg" "$ICONS/scalable/apps/tarvequillo.svg"
# The PNG sizes exist once the program has been built.
for size in 16 32 64 128 256; do
  put "$BUILD/resources/icons/appicon/tarvequillo_$size.png" "$ICONS/${size}x${size}/apps/tarvequillo.png"
done

entry=$(mktemp)
trap 'rm -f "$entry"' EXIT
exe="$BUILD/app/tarvequillo"
# Desktop entries quote an Exec path that holds blanks; backslash, quote, dollar and backtick are escaped.
quoted=$(printf '%s' "$exe" | sed -e 's/[\\"`$]/\\\\&/g')
sed -e "s|@EXEC@|\"$quoted\"|" "$ROOT/resources/icons/desktop/tarvequillo.desktop" > "$entry"
put "$entry" "$DATA/applications/tarvequillo.desktop"

if [ "$changed" -eq 1 ]; then
  command -v update-desktop-database >/dev/null && update-desktop-database -q "$DATA/applications" || true
  command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$ICONS" 2>/dev/null || true
fi
