#!/usr/bin/env bash
# LuaLaTeX builds its font name cache on first use, which takes long enough to
# run into the stand-in's compile time limit: build it once here.
set -euo pipefail
command -v luaotfload-tool >/dev/null || exit 0
marker="${XDG_CACHE_HOME:-$HOME/.cache}/tarvequillo-lualatex-cache"
[ -f "$marker" ] && exit 0
luaotfload-tool --update >/dev/null 2>&1 || true
mkdir -p "$(dirname "$marker")" && touch "$marker"
