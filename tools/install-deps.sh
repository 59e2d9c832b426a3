#!/bin/sh
# Installs every Debian 12 package that the build, the tests and the
# application need. Runs as root (or through sudo when it is there).
set -e
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
  cmake make g++ pkg-config \
  qt6-base-dev libqt6sql6-sqlite \
  libopencv-core-dev libopencv-imgproc-dev libdc1394-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libzint-dev zint \
  libssl-dev openssl wkhtmltopdf xvfb xauth ghostscript cups-client poppler-utils sqlite3 \
  libxml2-utils xdotool
