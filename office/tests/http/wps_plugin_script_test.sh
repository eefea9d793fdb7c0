#!/usr/bin/env bash
# tools/wps-plugin.sh on a temporary home: install adds the two online
# entries and keeps others and a backup; a second install adds nothing;
# remove leaves only the others.
set -euo pipefail
script="$1"
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
publish="$HOME/.local/share/Kingsoft/wps/jsaddons/publish.xml"

fail() { echo "FAIL: $*" >&2; exit 1; }
count() { grep -c "$1" "$publish" || true; }

bash "$script" install >/dev/null
[ "$(count 'name="Tarvequillo"')" = 2 ] || fail "fresh install"
grep -q 'type="wps" url="http://127.0.0.1:9077/"' "$publish" || fail "writer entry"
grep -q 'type="wpp" url="http://127.0.0.1:9077/"' "$publish" || fail "presentation entry"

cat > "$publish" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<jsplugins>
  <jspluginonline name="Other" type="wps" url="http://example.invalid/"/>
  <jspluginonline name="Tarvequillo" type="wps" url="http://127.0.0.1:1/"/>
</jsplugins>
XML
cp "$publish" "$HOME/before.xml"
bash "$script" install >/dev/null
bash "$script" install >/dev/null
[ "$(count 'name="Tarvequillo"')" = 2 ] || fail "reinstall duplicates"
[ "$(count 'name="Other"')" = 1 ] || fail "other entry lost"
[ "$(count '127.0.0.1:1/')" = 0 ] || fail "stale entry kept"
grep -q 'name="Other"' "$publish.bak" || fail "backup"

bash "$script" remove >/dev/null
[ "$(count 'name="Tarvequillo"')" = 0 ] || fail "remove"
[ "$(count 'name="Other"')" = 1 ] || fail "remove dropped another entry"

echo "not xml" > "$publish"
if bash "$script" install >/dev/null 2>&1; then fail "unreadable file overwritten"; fi
[ "$(cat "$publish")" = "not xml" ] || fail "unreadable file changed"
bash "$script" bogus >/dev/null 2>&1 && fail "unknown command accepted"
echo ok
