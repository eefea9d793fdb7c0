#!/usr/bin/env bash
# Developer entry point: install | build | run | test | bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${TQ_BUILD_DIR:-$ROOT/build}"
cmd="${1:-build}"; shift || true

setup_ccache() {
  if [ -z "${CCACHE_DIR:-}" ]; then
    if [ -w /var/cache ] || [ -w /var/cache/ccache ]; then export CCACHE_DIR=/var/cache/ccache
    else export CCACHE_DIR="$HOME/.cache/ccache"; fi
  fi
  mkdir -p "$CCACHE_DIR"
  # Hash relative paths so a fresh clone in another folder hits the cache.
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true CCACHE_COMPILERCHECK=content
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  command -v ccache >/dev/null && ccache --max-size=8G >/dev/null || true
}

build() {
  setup_ccache
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD" -j"$(nproc)"
}

case "$cmd" in
  install) bash "$ROOT/tools/setup/install.sh" ;;
  build) bash "$ROOT/tools/setup/install.sh"; build ;;
  run)
    bash "$ROOT/tools/setup/install.sh"; build
    exec "$BUILD/app/tarvequillo" "$@" ;;
  test)
    bash "$ROOT/tools/setup/install.sh"; build
    cd "$BUILD"
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)" "$@" ;;
  bench)
    bash "$ROOT/tools/setup/install.sh"; build
    for b in "$BUILD"/bench/*_bench; do [ -x "$b" ] && "$b" "$@"; done ;;
  *) echo "usage: tools/dev.sh install|build|run|test|bench" >&2; exit 2 ;;
esac
