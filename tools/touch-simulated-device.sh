#!/bin/sh
# Drives the simulated device of tools/run-simulated-device.sh as an operator
# does, by touch alone: pointer clicks at screen coordinates sent through the
# X server (xdotool on an Xvfb screen of the device's 480 x 640), and checks
# what the device does.
#
#   touch-simulated-device.sh [--no-install] [--shot PROGRAM]
#
# 1. Started from its update partition with a package on its USB drive signed
#    by the key its configuration trusts: "Update Now", OK on the copy
#    prompt; the package's script runs (the simulated device records it with
#    the other commands that change the machine), the dialog says "Update
#    Finished" and its OK powers the device off.
# 2. The same with a package signed by another key: the dialog says "Update
#    Failed" with the reason and its OK powers the device off.
# 3. A normal start: the trigger verifies the first frame, the results list
#    exports the result as a PDF onto the USB drive, and a touch on OK closes
#    the "PDF Export Success" message.
#
# Each device is made afresh under build-sim/touch/. --shot PROGRAM: after
# each step PROGRAM FILE.png saves the screen (any program that grabs the X
# screen into a PNG file), into build-sim/touch/shots/. Exits 0 when every
# check holds.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
work=$here/build-sim/touch
install=yes
shot=
while [ $# -gt 0 ]; do
    case $1 in
        --no-install) install=no; shift ;;
        --shot)
            [ $# -ge 2 ] || { echo "$0: --shot needs a program" >&2; exit 2; }
            shot=$2
            shift 2 ;;
        *) echo "usage: $0 [--no-install] [--shot PROGRAM]" >&2; exit 2 ;;
    esac
done

[ "$install" = no ] || sh "$here/tools/install-deps.sh"
rm -rf "$work"
mkdir -p "$work/shots"

# The device's screen.
display=:97
Xvfb "$display" -screen 0 480x640x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
program=
finish() {
    [ -z "$program" ] || kill "$program" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
}
trap finish EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

failures=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# waitfor SECONDS CONDITION: true once the shell condition holds.
waitfor() {
    limit=$(($1 * 10))
    while [ "$limit" -gt 0 ]; do
        eval "$2" && return 0
        sleep 0.1
        limit=$((limit - 1))
    done
    return 1
}

screen() {
    [ -z "$shot" ] || "$shot" "$work/shots/$1.png" > /dev/null 2>&1 || true
}

# tap X Y NAME: a finger on the screen at X, Y; the screen is saved after.
tap() {
    xdotool mousemove --sync "$1" "$2" click 1
    sleep 1
    screen "$3"
}

# start DEVICE: the program on the device, by the README's command; the
# program saves its window to DEVICE.png after going live and after each
# result.
start() {
    sh "$here/tools/run-simulated-device.sh" --no-install --device "$1" --screenshot "$1.png" > "$1.out" 2>&1 &
    program=$!
}

# shown SECONDS: true once the program's window is on the screen; false when
# the program ended first. The X server is asked twice a second.
shown() {
    limit=$(($1 * 2))
    while [ "$limit" -gt 0 ] && kill -0 "$program" 2> /dev/null; do
        xdotool search --onlyvisible --class qmzelto > /dev/null 2>&1 && return 0
        sleep 0.5
        limit=$((limit - 1))
    done
    return 1
}

stop() {
    kill "$program" 2> /dev/null || true
    wait "$program" 2> /dev/null || true
    program=
}

# A device made without starting the program: the README's command builds
# the program and makes the device before it starts it.
make_device() {
    QMRENDER=$here/build-sim/tools/qmrender \
    QMFACTORYDB=$here/build-sim/resources/sql/database/quilmark-sqlite.db \
        sh "$here/tools/make-simulated-device.sh" "$1" > /dev/null
}

# The program, the renderer and the factory database, as the README's
# command builds them.
cmake -S "$here" -B "$here/build-sim" -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=OFF > "$work/cmake.log"
cmake --build "$here/build-sim" -j"${JOBS:-$(nproc)}" --target qmzelto qmrender factory_database >> "$work/cmake.log"

# The maker's key, the device's trust in it, and a key that is not trusted.
openssl genpkey -algorithm ed25519 -out "$work/update-key.pem" 2> /dev/null
openssl genpkey -algorithm ed25519 -out "$work/other-key.pem" 2> /dev/null
trusted=$(openssl pkey -in "$work/update-key.pem" -pubout -outform DER | tail -c 32 | base64)

# The update screens: "Update Now" and the message's OK (the right one of
# OK and Cancel; alone it spans the screen's width).
update_now_x=240 update_now_y=551
ok_x=356 ok_y=604

# update NAME KEY: the device started from its update partition with a
# package signed by KEY; its outcome on the screen and in the device.
update() {
    device=$work/$1
    make_device "$device"
    printf 'console=ttyS2,115200n8 root=/dev/mmcblk0p6 rw rootwait\n' > "$device/proc/cmdline"
    cat > "$device/root/qmzelto.conf" <<CONF
<?xml version="1.0" encoding="UTF-8"?>
<Configuration>
 <General>
  <UpdatePublicKey>$trusted</UpdatePublicKey>
 </General>
</Configuration>
CONF
    mkdir -p "$work/package-$1"
    printf '#!/bin/sh\necho installed\n' > "$work/package-$1/update_script.sh"
    chmod +x "$work/package-$1/update_script.sh"
    (cd "$work/package-$1" && tar -czf "$device/root/mnt/qmzelto_update.dat" ./update_script.sh)
    openssl pkeyutl -sign -rawin -inkey "$2" -in "$device/root/mnt/qmzelto_update.dat" \
        -out "$device/root/mnt/qmzelto_update.dat.sig"
    start "$device"
    check "the device starts from its update partition" 'shown 600'
    sleep 2
    screen "$1-update"
    tap "$update_now_x" "$update_now_y" "$1-prompt"
    tap "$ok_x" "$ok_y" "$1-running"
}

update signed "$work/update-key.pem"
log=$work/signed/root/qmzelto.log
# The simulated device records the commands that would change the machine
# instead of running them: the script taken from the package is one.
check "a rightly signed package's script runs" \
    'waitfor 30 "grep -q \"^/tmp/.*/update_script.sh\$\" \"$work/signed/recorded-commands.log\""'
check "the dialog says \"Update Finished\"" 'waitfor 30 "grep -q \"Update finished\" \"$log\""'
screen signed-finished
tap "$ok_x" "$ok_y" signed-closed
check "its OK powers the device off" 'waitfor 10 "grep -q poweroff \"$work/signed/recorded-commands.log\""'
stop

update wrongly "$work/other-key.pem"
log=$work/wrongly/root/qmzelto.log
check "a wrongly signed package's script does not run" \
    '! waitfor 5 "grep -q update_script.sh \"$work/wrongly/recorded-commands.log\""'
check "the dialog says \"Update Failed\" with the reason" \
    'waitfor 30 "grep -q \"Update failed: .*signature\" \"$log\""'
grep "Update failed" "$log" || true
screen wrongly-failed
tap "$ok_x" "$ok_y" wrongly-closed
check "its OK powers the device off" 'waitfor 10 "grep -q poweroff \"$work/wrongly/recorded-commands.log\""'
stop

# The export: a result verified with the trigger, then by touch the results
# list, its first row, Export, OK on "One large file", and OK on the message.
device=$work/export
make_device "$device"
start "$device"
check "the device starts" 'shown 600'
sleep 8
trigger=$device/sys/class/gpio/gpio99/value
press() { echo 1 > "$trigger"; sleep 0.3; echo 0 > "$trigger"; }
press
check "the trigger goes live" 'waitfor 30 "[ -f \"$device.png\" ]"'
rm -f "$device.png"
press
check "the trigger verifies the frame" 'waitfor 60 "[ -f \"$device.png\" ]"'
sleep 2
screen export-result
tap 120 615 export-list
tap 200 160 export-row
tap 144 64 export-choice
tap 124 604 export-running
check "the report is on the USB drive" 'waitfor 120 "ls \"$device/root/mnt/\"*.pdf > /dev/null 2>&1"'
sleep 3
screen export-message
last() { tail -n 1 "$device/recorded-commands.log"; }
check "the drive is offered to the PC while the message is up" 'last | grep -q "modprobe g_mass_storage"'
tap 240 604 export-closed
check "a touch on OK closes \"PDF Export Success\"" 'waitfor 10 "last | grep -q \"rmmod -f g_mass_storage\""'
stop

[ "$failures" -eq 0 ] && echo "every check holds" || { echo "$failures checks failed"; exit 1; }
