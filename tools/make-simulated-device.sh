#!/bin/sh
# Creates a simulated device: a folder laid out like the device's file system
# (sysfs and procfs files, the identity EEPROM, the battery gauge's I2C chip,
# the receipt printer, the fixed folders, the factory results database) and a
# frames folder of rendered
# symbols that the folder camera serves. Run the program on it with
#   QM_DEVICE_ROOT=DIR
# and commands that would change the machine are recorded in
# DIR/recorded-commands.log instead of being run.
#
#   make-simulated-device.sh DIR [1280x960|2048x1536] [--no-frames]
#
# Frames are drawn by the shared test renderer through qmrender: give its
# path in QMRENDER, or build the target qmrender in a build folder of this
# repository.
set -eu

usage() {
    echo "usage: $0 DIR [1280x960|2048x1536] [--no-frames]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
dir=$1
shift
size=1280x960
frames=yes
for arg in "$@"; do
    case $arg in
        1280x960|2048x1536) size=$arg ;;
        --no-frames) frames=no ;;
        *) usage ;;
    esac
done

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# put PATH TEXT: a device file holding TEXT (printf format, no arguments).
put() {
    mkdir -p "$(dirname "$dir$1")"
    printf "$2" > "$dir$1"
}

# CPU 0 clock, idle.
cpu=/sys/devices/system/cpu/cpu0/cpufreq
put $cpu/scaling_governor 'userspace\n'
put $cpu/scaling_cur_freq '300000\n'
put $cpu/cpuinfo_cur_freq '300000\n'
put $cpu/scaling_setspeed '300000\n'
put $cpu/scaling_available_frequencies '300000 600000 800000 1000000\n'

# Backlight on, camera supply off, trigger released, camera lights off.
put /sys/class/gpio/gpio58/value '1\n'
put /sys/class/gpio/gpio97/value '0\n'
put /sys/class/gpio/gpio99/value '0\n'
put /sys/class/leds/camera_leds/brightness '0\n'
put /sys/class/leds/camera_leds/max_brightness '1\n'

# Battery fuel gauge.
gauge=/sys/class/power_supply/ds2786-0
put $gauge/capacity '80\n'
put $gauge/voltage_now '3900000\n'
put $gauge/status 'Discharging\n'
put $gauge/uevent 'POWER_SUPPLY_NAME=ds2786-0\nPOWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=80\nPOWER_SUPPLY_VOLTAGE_NOW=3900000\n'

# Real-time clock, wake alarm and suspend.
put /sys/class/rtc/rtc0/since_epoch "$(date +%s)\\n"
put /sys/class/rtc/rtc0/wakealarm ''
put /sys/power/state 'freeze mem\n'

# Identity EEPROM (24C02, 256 bytes): serial and assembly numbers, then
# erased bytes.
eeprom=$dir/sys/bus/i2c/devices/3-0050/eeprom
mkdir -p "$(dirname "$eeprom")"
printf 'SIM-000001\nASM-0001-01\n' > "$eeprom"
head -c $((256 - 23)) /dev/zero | tr '\000' '\377' >> "$eeprom"

# Battery gauge chip at address 0x36 on I2C bus 3: its register map, with
# the identification register 0x7A reading 14.
mkdir -p "$dir/dev/i2c-3"
head -c 256 /dev/zero > "$dir/dev/i2c-3/36"
printf '\016' | dd of="$dir/dev/i2c-3/36" bs=1 seek=122 conv=notrunc status=none

# Receipt printer: a file that collects what is printed.
mkdir -p "$dir/dev/usb"
: > "$dir/dev/usb/lp0"

# Kernel command line of a normal start (not the update partition) and the
# USB device list with the camera.
put /proc/cmdline 'console=ttyS2,115200n8 root=/dev/mmcblk0p2 rw rootwait\n'
if [ "$size" = 2048x1536 ]; then product='Chameleon3 CM3-U3-31S4M'; else product='Digital Imaging Camera'; fi
put /proc/bus/usb/devices "
T:  Bus=01 Lev=00 Prnt=00 Port=00 Cnt=00 Dev#=  1 Spd=480  MxCh= 1
D:  Ver= 2.00 Cls=09(hub  ) Sub=00 Prot=01 MxPS=64 #Cfgs=  1
P:  Vendor=1d6b ProdID=0002 Rev= 3.02
S:  Manufacturer=Linux ehci_hcd
S:  Product=EHCI Host Controller

T:  Bus=01 Lev=01 Prnt=01 Port=00 Cnt=01 Dev#=  2 Spd=480  MxCh= 0
D:  Ver= 2.00 Cls=ff(vend.) Sub=00 Prot=00 MxPS=64 #Cfgs=  1
P:  Vendor=1e10 ProdID=2004 Rev= 0.00
S:  Manufacturer=Point Grey Research, Inc.
S:  Product=$product
"

# Fixed folders: the program's home, the USB drive's mount point, the
# database partition and its mount point.
mkdir -p "$dir/root/mnt" "$dir/root/dataPartition/Database" "$dir/dbmount" "$dir/frames"

# The factory results database, installed with the program: give its path in
# QMFACTORYDB, or build the target factory_database in a build folder of this
# repository.
factorydb=${QMFACTORYDB:-}
if [ -z "$factorydb" ]; then
    here=$(cd "$(dirname "$0")/.." && pwd)
    for candidate in "$here"/build*/resources/sql/database/quilmark-sqlite.db; do
        [ -f "$candidate" ] && factorydb=$candidate && break
    done
fi
if [ -n "$factorydb" ] && [ -f "$factorydb" ]; then
    cp "$factorydb" "$dir/root/quilmark-sqlite.db"
else
    echo "$0: factory database not found: build the target factory_database or set QMFACTORYDB" >&2
fi

# The engine's data files, installed beside the program, where it runs: the
# PDF417 codeword and row address tables it loads at its start (without them
# no PDF417 reads), the GS1 identifier table and the coupon value texts.
resources=$(cd "$(dirname "$0")/.." && pwd)/resources
for name in DTDIST.DAT RTDIST.DAT aitable.dat coupons.dat; do
    cp "$resources/$name" "$dir/root/$name"
done

[ "$frames" = yes ] || exit 0

qmrender=${QMRENDER:-}
if [ -z "$qmrender" ]; then
    here=$(cd "$(dirname "$0")/.." && pwd)
    for candidate in "$here"/build*/tools/qmrender; do
        [ -x "$candidate" ] && qmrender=$candidate && break
    done
fi
if [ -z "$qmrender" ] || [ ! -x "$qmrender" ]; then
    echo "$0: qmrender not found: build the target qmrender or set QMRENDER" >&2
    exit 1
fi

# Symbols as the camera sees them at the working distance; the larger sensor
# sees the same field with 1.6 times the pixels.
if [ "$size" = 2048x1536 ]; then scale=1.6; else scale=1; fi
ppm() { echo "$1 * $scale" | awk '{ print $1 * $3 }'; }

render() {
    name=$1
    shift
    "$qmrender" "$@" --size "$size" --blur 0.8 --noise 2 -o "$dir/frames/$name.pgm" > /dev/null
}
render 00-code39 -b 8 -d 'QUILMARK 39' --ppm "$(ppm 4)" --quiet --height 40
render 01-code128 -b 20 -d 'QUILMARK-0001' --ppm "$(ppm 4)" --quiet --height 40
render 02-ean13 -b 13 -d '590123412345' --ppm "$(ppm 5)" --quiet --height 60
render 03-datamatrix -b 71 -d 'SIMULATED DEVICE' --ppm "$(ppm 12)" --quiet
render 04-qr -b 58 -d 'https://example.com/quilmark' --ppm "$(ppm 10)" --quiet
render 05-pdf417 -b 55 -d 'PDF417 ON THE SIMULATED DEVICE' --ppm "$(ppm 4)" --quiet --angle 4

# PDF417 is read only with its search switched on ("PdfEnter", off on a new
# device): a device made without a configuration gets one that switches it on,
# so the frame above reads. It has every section the program reads, so its
# first start has nothing to complain of; every other setting keeps its
# factory value. A configuration already there is the operator's and stays as
# it is.
conf=$dir/root/qmzelto.conf
if [ ! -e "$conf" ]; then
    cat > "$conf" <<'CONF'
<?xml version="1.0" encoding="UTF-8"?>
<Configuration>
    <General SectionID="1"/>
    <Quilmark SectionID="2">
        <PdfEnter>1</PdfEnter>
    </Quilmark>
    <Camera SectionID="3"/>
    <Wireless SectionID="4"/>
</Configuration>
CONF
fi
