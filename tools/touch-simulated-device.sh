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
# 4. With a result on the screen, Rotate turns it; the settings icon and All
#    Results, touched where the turned screen shows them, each open their
#    window, made for the first time while the screen is turned, and its
#    Close brings the turned main window back; Rotate again, and the settings
#    window opens upright. No dialog is run twice at once.
# 5. Settings, Calibrate, Calibrate, Cancel at the aiming step, Close, Close:
#    the main window shows its result again. Then Settings, Calibrate,
#    Calibrate and the trigger while "Preparing the camera" shows, upright and
#    turned: no aiming view comes, no calibration runs or is recorded, and the
#    main window shows its result again with the camera off. Then Settings,
#    Calibrate, Calibrate and the trigger at the aiming step: the trigger
#    closes the calibration's windows and the calibration ends as its Cancel
#    ends it; the main window shows its result again with the camera off, the
#    settings open at the next touch, and the trigger goes live.
# 6. A calibration through the aiming step's OK, upright and turned; after
#    each, Print on the main window sends the receipt stored with the result
#    it shows to the printer, and marks that result alone printed.
#
# Checks 4 and 5 compare what the screen shows: the X server keeps its frame
# buffer in an XWD file, which is copied at each point of interest. A window
# that opens over the main window changes most of the screen; one that shows
# the same again changes no more than the status line and the pointer.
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

# The device's screen, on a display that no other X server uses; the server
# keeps its frame buffer in $work/Xvfb_screen0.
Xvfb -displayfd 3 -screen 0 480x640x24 -nolisten tcp -fbdir "$work" 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
program=
finish() {
    [ -z "$program" ] || kill "$program" 2> /dev/null || true
    kill "$xvfb" 2> /dev/null || true
}
trap finish EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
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

# touch X Y: a finger on the screen at X, Y, resting there 150 ms as a
# finger does.
touch() {
    xdotool mousemove --sync "$1" "$2" mousedown 1 sleep 0.15 mouseup 1
}

# tap X Y NAME: a touch, and a second for the program to answer it; the
# screen is saved after.
tap() {
    touch "$1" "$2"
    sleep 1
    screen "$3"
}

# touch_turned X Y, tap_turned X Y NAME: the same where the turned screen
# shows what the upright one shows at X, Y.
touch_turned() {
    touch $((480 - $1)) $((640 - $2))
}
tap_turned() {
    tap $((480 - $1)) $((640 - $2)) "$3"
}

# grab NAME: what the screen shows now, kept as NAME.
grab() {
    cp "$work/Xvfb_screen0" "$work/$1.xwd"
}

# changed A B: the share of the screen's bytes, in per cent, that differ
# between the grabs A and B.
changed() {
    differ=$({ cmp -l "$work/$1.xwd" "$work/$2.xwd" || true; } | wc -l)
    echo $((differ * 100 / $(wc -c < "$work/$1.xwd")))
}

# opened A B: the screen B shows a window over the screen A (most of it
# changed); same A B: B shows what A showed.
opened() {
    [ "$(changed "$1" "$2")" -ge 25 ]
}
same() {
    [ "$(changed "$1" "$2")" -lt 1 ]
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

# A device of its own, in $work/$1, started and showing the result of its
# first frame, verified with the trigger; the screen is saved as $1-result.
showing_result() {
    device=$work/$1
    make_device "$device"
    start "$device"
    check "the device starts" 'shown 600'
    sleep 8
    trigger=$device/sys/class/gpio/gpio99/value
    press
    check "the trigger goes live" 'waitfor 30 "[ -f \"$device.png\" ]"'
    rm -f "$device.png"
    press
    check "the trigger verifies the frame" 'waitfor 60 "[ -f \"$device.png\" ]"'
    sleep 2
    screen "$1-result"
}
press() { echo 1 > "$trigger"; sleep 0.3; echo 0 > "$trigger"; }

# The export: a result verified with the trigger, then by touch the results
# list, its first row, Export, OK on "One large file", and OK on the message.
showing_result export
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

# The turned screen, on a device showing a result.
showing_result turned
grab result
# The main window's settings icon, Rotate and All Results; the Close of the
# settings and results windows.
settings_x=54 settings_y=35 rotate_x=145 rotate_y=35 list_x=120 list_y=612 close_x=240 close_y=604
tap "$rotate_x" "$rotate_y" turned
grab turned
check "Rotate turns the screen" 'opened result turned'
tap_turned "$settings_x" "$settings_y" turned-settings
grab turned-settings
check "the settings icon opens its window on the turned screen" 'opened turned turned-settings'
tap_turned "$close_x" "$close_y" turned-settings-closed
grab turned-settings-closed
check "its Close shows the turned main window again" 'same turned turned-settings-closed'
tap_turned "$list_x" "$list_y" turned-list
grab turned-list
check "All Results opens its window on the turned screen" 'opened turned turned-list'
tap_turned "$close_x" "$close_y" turned-list-closed
grab turned-list-closed
check "its Close shows the turned main window again" 'same turned turned-list-closed'
tap_turned "$rotate_x" "$rotate_y" upright
grab upright
check "Rotate again turns the screen upright" 'same result upright'
tap "$settings_x" "$settings_y" upright-settings
grab upright-settings
check "the settings icon opens its window upright" 'opened upright upright-settings'
tap "$close_x" "$close_y" upright-settings-closed
check "no dialog is run while its run goes on" '! grep -q "Recursive call" "$device.out"'
grep "Recursive call" "$device.out" || true
stop

# Calibration's Cancel, on a device of its own showing a result: Settings,
# Calibrate, Calibrate; once the aiming step shows the camera, its Cancel,
# then the calibration's Close and the settings' Close.
showing_result calibration
grab result
tap "$settings_x" "$settings_y" calibration-settings
tap 124 252 calibration-dialog
grab calibration
tap 124 604 calibration-start
sleep 8
screen calibration-aiming
grab aiming
check "the aiming step shows the camera" 'opened calibration aiming'
tap 356 604 calibration-cancelled
tap 356 604 calibration-closed
tap "$close_x" "$close_y" calibration-settings-closed
grab calibrated
check "calibration's Cancel returns the main window to its result" 'same result calibrated'
check "with the camera off" '[ "$(cat "$device/sys/class/gpio/gpio97/value")" = 0 ]'

# The trigger while "Preparing the camera" shows, upright and then turned:
# Settings, Calibrate, Calibrate, and the trigger as soon as the box has come
# up over the form (the camera takes over a second to start under it). The
# calibration ends as its Cancel ends it: no aiming view comes, none runs and
# none is recorded, and the main window shows its result again with the
# camera off.
log=$device/root/qmzelto.log
# count TEXT: how often the log has a line with TEXT.
count() { grep -c "$1" "$log" || true; }
calibrations() {
    sqlite3 "$device/root/dataPartition/Database/quilmark-sqlite.db" "SELECT count(*) FROM calibrations"
}
# while_preparing SUFFIX NAME: the touches of tap$SUFFIX and touch$SUFFIX
# (upright or turned); the main window's result grabbed as NAME before.
while_preparing() {
    recorded=$(calibrations)
    ran=$(count "calibrate: Running")
    "tap$1" "$settings_x" "$settings_y" "$2-preparing-settings"
    "tap$1" 124 252 "$2-preparing-form"
    grab "$2-preparing-form"
    "touch$1" 124 604
    sleep 0.2
    grab "$2-preparing"
    screen "$2-preparing"
    press
    check "\"Preparing the camera\" shows over the form when the trigger is pressed ($2)" \
        "opened $2-preparing-form $2-preparing"
    sleep 8
    screen "$2-preparing-triggered"
    grab "$2-preparing-triggered"
    check "the trigger while the camera is prepared returns the main window to its result, no aiming view after ($2)" \
        "same $2 $2-preparing-triggered"
    check "no calibration runs ($2)" "[ \$(count \"calibrate: Running\") -eq $ran ]"
    check "none is recorded ($2)" "[ \$(calibrations) -eq $recorded ]"
    check "with the camera off ($2)" '[ "$(cat "$device/sys/class/gpio/gpio97/value")" = 0 ]'
}
while_preparing "" result
tap "$rotate_x" "$rotate_y" preparing-turned
grab preparing-turned
while_preparing _turned preparing-turned
tap_turned "$rotate_x" "$rotate_y" preparing-upright
grab preparing-upright
check "Rotate again shows the result upright" 'same result preparing-upright'

# The trigger in place of Cancel: Settings, Calibrate, Calibrate, and once the
# aiming step shows the camera, the trigger; then the settings' icon and its
# Close, and the trigger again.
tap "$settings_x" "$settings_y" trigger-settings
tap 124 252 trigger-calibration
tap 124 604 trigger-calibration-start
sleep 8
screen trigger-aiming
grab trigger-aiming
check "the aiming step shows the camera again" 'opened calibration trigger-aiming'
press
sleep 2
screen trigger-closed
grab triggered
check "the trigger at the aiming step returns the main window to its result" 'same result triggered'
check "with the camera off" '[ "$(cat "$device/sys/class/gpio/gpio97/value")" = 0 ]'
tap "$settings_x" "$settings_y" trigger-settings-again
grab trigger-settings-again
check "the settings open at the next touch" 'opened triggered trigger-settings-again'
tap "$close_x" "$close_y" trigger-settings-closed
rm -f "$device.png"
press
check "the trigger goes live after it" 'waitfor 30 "[ -f \"$device.png\" ]"'
screen trigger-live
check "no dialog is run while its run goes on" '! grep -q "Recursive call" "$device.out"'
grep "Recursive call" "$device.out" || true
stop

# The calibration through OK, upright and then turned, on a device of its
# own showing a result: Settings, Calibrate, Calibrate, and at the aiming
# step one tap on OK, which lies where the form's Calibrate lies under the
# box. The calibration runs once, to its result; the result's OK and the
# settings' Close bring back the main window with its result, and the
# settings open at the next touch; Print then prints the shown result's own
# receipt (print_shown below). Before the calibrations and after them
# the trigger verifies each of the device's six frames: the calibrations,
# made on the frame in view and not on a calibration card, leave their
# grades as they were.
showing_result calibrate
log=$device/root/qmzelto.log
# graded: each verified frame's data and grade, of the six last results.
graded() {
    sqlite3 "$device/root/dataPartition/Database/quilmark-sqlite.db" \
        "SELECT raw_data || ' ' || grade || ' ' || value_grade FROM verification_results
         ORDER BY rowid DESC LIMIT 6" | sort
}
# verify_six: the trigger goes live and verifies, six times, one frame after
# the other.
verify_six() {
    for _ in 1 2 3 4 5 6; do
        rm -f "$device.png"
        press
        waitfor 30 "[ -f \"$device.png\" ]" || return 1
        rm -f "$device.png"
        press
        waitfor 90 "[ -f \"$device.png\" ]" || return 1
    done
    sleep 2
}
check "the trigger verifies the six frames" verify_six
graded > "$work/graded-before"
cat "$work/graded-before"
# through_ok TAP NAME: the calibration through OK with the taps of TAP (tap
# or tap_turned), the main window's result grabbed as NAME before.
through_ok() {
    runs=$(count "calibrate: Running")
    ends=$(count "calibrate:  Calibration succeeded")
    "$1" "$settings_x" "$settings_y" "$2-settings"
    "$1" 124 252 "$2-form"
    grab "$2-form"
    "$1" 124 604 "$2-start"
    sleep 8
    screen "$2-aiming"
    grab "$2-aiming"
    check "the aiming step shows the camera ($2)" "opened $2-form $2-aiming"
    "$1" 124 604 "$2-ok"
    check "one tap on its OK runs the calibration ($2)" \
        "waitfor 10 '[ \$(count \"calibrate: Running\") -gt $runs ]'"
    check "the calibration succeeds ($2)" \
        "waitfor 120 '[ \$(count \"calibrate:  Calibration succeeded\") -gt $ends ]'"
    sleep 2
    screen "$2-result"
    "$1" 240 604 "$2-result-closed"
    check "the program runs on after the result's OK ($2)" 'kill -0 "$program"'
    check "exactly one calibration ran ($2)" \
        "[ \$(count \"calibrate: Running\") -eq $((runs + 1)) ] && [ \$(count \"calibrate:  Calibration\") -eq $((ends + 1)) ]"
    "$1" "$close_x" "$close_y" "$2-closed"
    grab "$2-back"
    check "the result's OK and the settings' Close show the main window's result again ($2)" "same $2 $2-back"
    "$1" "$settings_x" "$settings_y" "$2-settings-again"
    grab "$2-settings-again"
    check "the settings open at the next touch ($2)" "opened $2-back $2-settings-again"
    "$1" "$close_x" "$close_y" "$2-settings-closed"
}
# print_shown TAP NAME: Print on the main window, touched with TAP (tap or
# tap_turned) after the calibration: the receipt stored with the result it
# shows, the last one verified, reaches the printer byte for byte, though the
# calibration's verifications have emptied the receipt file the engine
# writes, and that result alone is marked printed. The stored receipt has one
# character per byte; the database holds it as UTF-8.
print_x=360 print_y=612
database=$device/root/dataPartition/Database/quilmark-sqlite.db
print_shown() {
    shown_id=$(sqlite3 "$database" "SELECT verification_id FROM verification_results ORDER BY rowid DESC LIMIT 1")
    sqlite3 "$database" "UPDATE verification_results SET status = 0"
    : > "$device/dev/usb/lp0"
    "$1" "$print_x" "$print_y" "$2-print"
    # "Report Printing Finished." closes by itself after two seconds.
    sleep 2
    stored=$(sqlite3 "$database" \
        "SELECT hex(CAST(report_text AS BLOB)) FROM verification_data WHERE verification_id = '$shown_id'")
    sent=$(iconv -f LATIN1 -t UTF-8 < "$device/dev/usb/lp0" | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F)
    check "Print after the calibration sends the shown result's receipt to the printer ($2)" \
        '[ -n "$stored" ] && [ "$sent" = "$stored" ]'
    check "the shown result alone is marked printed ($2)" \
        '[ "$(sqlite3 "$database" "SELECT verification_id FROM verification_results WHERE status & 1")" = "$shown_id" ]'
}
grab upright
through_ok tap upright
print_shown tap upright
tap "$rotate_x" "$rotate_y" turned
grab turned
through_ok tap_turned turned
print_shown tap_turned turned
tap_turned "$rotate_x" "$rotate_y" upright-again
check "the trigger verifies the six frames after the calibrations" verify_six
graded > "$work/graded-after"
check "the six frames grade as before" 'cmp -s "$work/graded-before" "$work/graded-after"'
diff "$work/graded-before" "$work/graded-after" || true
stop

[ "$failures" -eq 0 ] && echo "every check holds" || { echo "$failures checks failed"; exit 1; }
