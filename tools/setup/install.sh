#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, then runs the
# set-up hooks (resource folders, models). Quick when all is present.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

mapfile -t wanted < <(cat "$ROOT"/tools/setup/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Hooks: idempotent steps that prepare data (fonts, models) from installed packages.
export TQ_ROOT="$ROOT"
for hook in "$ROOT"/tools/setup/hooks/*.sh; do
  [ -e "$hook" ] || continue
  echo "Set-up: $(basename "$hook")"
  bash "$hook"
done
