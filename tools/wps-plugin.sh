#!/usr/bin/env bash
# Adds the Tarvequillo add-in to WPS Office for Linux, or removes it:
#   bash tools/wps-plugin.sh install | remove
# The add-in is an online one: WPS loads its pages from the running
# Tarvequillo at http://127.0.0.1:9077/, so start Tarvequillo before WPS.
# Writer ("wps") and Presentation ("wpp") get one entry each in
# ~/.local/share/Kingsoft/wps/jsaddons/publish.xml; other entries stay, and
# the file as it was is kept beside it as publish.xml.bak.
set -euo pipefail

command="${1:-}"
folder="${HOME}/.local/share/Kingsoft/wps/jsaddons"
publish="${folder}/publish.xml"
url="http://127.0.0.1:9077/"

case "$command" in
  install|remove) ;;
  *) echo "usage: bash tools/wps-plugin.sh install|remove" >&2; exit 2 ;;
esac

mkdir -p "$folder"
if [ -f "$publish" ]; then
  cp -p "$publish" "${publish}.bak"
fi

python3 - "$command" "$publish" "$url" <<'PY'
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

command, publish, url = sys.argv[1:4]
NAME = "Tarvequillo"

if os.path.exists(publish) and os.path.getsize(publish) > 0:
    try:
        tree = ET.parse(publish)
    except ET.ParseError as error:
        sys.exit(f"{publish} is not readable XML ({error}); nothing changed")
    root = tree.getroot()
else:
    root = ET.Element("jsplugins")
    tree = ET.ElementTree(root)

# Ours are replaced on install and dropped on remove; others stay as they are.
for entry in [e for e in root if e.get("name") == NAME]:
    root.remove(entry)
if command == "install":
    for kind in ("wps", "wpp"):
        ET.SubElement(root, "jspluginonline", {"name": NAME, "type": kind, "url": url})

ET.indent(tree, space="  ")
handle, temporary = tempfile.mkstemp(dir=os.path.dirname(publish), prefix=".publish-")
with os.fdopen(handle, "wb") as out:
    tree.write(out, encoding="UTF-8", xml_declaration=True)
    out.write(b"\n")
os.replace(temporary, publish)
PY

if [ "$command" = install ]; then
  echo "Tarvequillo add-in entries written to $publish (start Tarvequillo before WPS)"
else
  echo "Tarvequillo add-in entries removed from $publish"
fi
