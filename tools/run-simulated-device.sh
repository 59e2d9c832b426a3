#!/bin/sh
# Runs the program on a simulated device, from a fresh checkout:
#   installs the Debian packages (tools/install-deps.sh), builds the program,
#   the symbol renderer and the factory database into build-sim/, makes the
#   simulated device build-sim/zelto-device (tools/make-simulated-device.sh)
#   unless it exists, and starts the program on it, under Xvfb when there is
#   no display.
#
#   run-simulated-device.sh [--screenshot FILE] [--no-install] [--device DIR]
#
# --screenshot FILE: the program saves its window to FILE after going live
# and after each result.
# --device DIR: the simulated device in DIR instead of build-sim/zelto-device
# (made there unless it exists).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-sim
device=$build/zelto-device
install=yes
screenshot=
while [ $# -gt 0 ]; do
    case $1 in
        --screenshot)
            [ $# -ge 2 ] || { echo "$0: --screenshot needs a file" >&2; exit 2; }
            screenshot=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
            shift 2 ;;
        --no-install) install=no; shift ;;
        --device)
            [ $# -ge 2 ] || { echo "$0: --device needs a folder" >&2; exit 2; }
            mkdir -p "$2"
            device=$(cd "$2" && pwd)
            shift 2 ;;
        *) echo "usage: $0 [--screenshot FILE] [--no-install] [--device DIR]" >&2; exit 2 ;;
    esac
done

[ "$install" = no ] || sh "$here/tools/install-deps.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=OFF
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target qmzelto qmrender factory_database

if [ ! -d "$device/frames" ]; then
    QMRENDER=$build/tools/qmrender \
    QMFACTORYDB=$build/resources/sql/database/quilmark-sqlite.db \
        sh "$here/tools/make-simulated-device.sh" "$device"
fi

echo "Simulated device: $device"
echo "Trigger: echo 1 > $device/sys/class/gpio/gpio99/value; sleep 0.2; echo 0 > $device/sys/class/gpio/gpio99/value"

# The program keeps its configuration, log and working files in its home
# folder, as on the device.
cd "$device/root"
set -- "$build/app/qmzelto"
[ -z "$screenshot" ] || set -- "$@" --screenshot "$screenshot"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    set -- xvfb-run -a -s "-screen 0 480x640x24" "$@"
fi
QM_DEVICE_ROOT=$device exec "$@"
