#!/usr/bin/env python3
"""Prints the ctest -I selection of the tests that run one of the given
programs (by file name; a test run through a wrapper script counts too).
Usage: select_tests.py BUILD_DIR PROGRAM..."""
import json
import os
import subprocess
import sys

build, programs = sys.argv[1], set(sys.argv[2:])
listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
numbers = []
for number, test in enumerate(json.loads(listing)["tests"], start=1):
    command = test.get("command") or []
    if any(os.path.basename(part) in programs and os.path.isfile(part) for part in command):
        numbers.append(str(number))
if not numbers:
    sys.exit("no built test runs " + " ".join(sorted(programs)))
print("0,0,0," + ",".join(numbers))
