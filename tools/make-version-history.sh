#!/bin/sh
# Renders the version history document that View Version Log puts on the USB
# drive: resources/documents/versionHistory.html into versionHistory.pdf
# beside it, which the program holds as its resource. Run it after changing
# the page or the software version (the page names the version Version Info
# shows, and a test checks that it does).
set -eu
documents=$(cd "$(dirname "$0")/../resources/documents" && pwd)
wkhtmltopdf -q --disable-javascript --disable-local-file-access --page-size A4 \
    -B 15mm -L 15mm -T 15mm -R 15mm \
    "$documents/versionHistory.html" "$documents/versionHistory.pdf"
