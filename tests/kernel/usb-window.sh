# The window on an i2c-tiny-usb adapter, with udev running as on a desktop:
# found with no question as the first USB adapter, the same bus traffic as on
# the simulated board for the registers, the log and test mode; pulled out
# while logging, another adapter plugged in meanwhile and left alone, and the
# same one taken back under its new bus number. The udev rule gives the node
# its group and mode.
# Run on the host: tests/kernel/vm tests/kernel/usb-window.sh OUT BUILD
source "$MZ_SOURCE/tests/kernel/guest-lib.sh"
source "$MZ_SOURCE/tests/kernel/usb-lib.sh"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
window="$MZ_BUILD/tests/kernel/kernel_window"
responder="$MZ_BUILD/tests/kernel/tiny-usb-responder"

load_module dummy_hcd
load_module gadgetfs
load_module i2c-tiny-usb
load_module i2c-dev
mkdir -p /dev/gadget /run/udev/rules.d
mount -t gadgetfs gadgetfs /dev/gadget
# The program's rule beside Debian's i2c-tools rule, which sorts before it.
cp "$MZ_SOURCE/resources/udev/60-mz510x-i2c.rules" /run/udev/rules.d/
/lib/systemd/systemd-udevd --daemon > /dev/null 2>&1

serial=MZWIN01
"$responder" --serial $serial --test-address 0x42 > "$work/a.out" 2> "$work/a.err" &
adapter=$!
check "the adapter is bound" wait_for_line "$work/a.out" "^ready serial=$serial" 60
bus="$(wait_for_bus i2c-tiny-usb)"
udevadm settle -t 10 2> /dev/null
rule() { [ "$(stat -c '%G %a' "/dev/i2c-$bus")" = "plugdev 660" ]; }
check "the udev rule gives the USB adapter's node group plugdev and mode 0660" rule

# Registers, log and test mode: the window's traffic is the simulated board's.
steps=registers,log,testmode
MZ_WINDOW_ADAPTER=sim MZ_WINDOW_TRACE=$work/window.sim.trace MZ_WINDOW_STEPS=$steps "$window" \
    > "$work/window-sim.out" 2>&1
MZ_WINDOW_ADAPTER= MZ_WINDOW_TRACE=$work/window.trace MZ_WINDOW_STEPS=$steps timeout 120 "$window" \
    > "$work/window.out" 2>&1
status=$?
[ $status -eq 0 ] || sed 's/^/window: /' "$work/window.out"
check "the window's steps pass on the USB adapter" [ $status -eq 0 ]
check "it was found with no question and named by its USB identity" \
    grep -q "band: Adapter: i2c-$bus i2c-tiny-usb.*(USB 1c40:0534 serial $serial" "$work/window.out"
check "registers, IDs, log and test mode cross the bus as on the simulated board" same_trace window

# Pulled out while the window logs: N/A lines, the unplug told once, the node
# closed so that the kernel lets the adapter go; another adapter is left
# alone; the same one comes back under a new bus number.
signal="$work/pull-now"
MZ_WINDOW_ADAPTER= MZ_WINDOW_TRACE=$work/unplug.trace MZ_WINDOW_STEPS=unplug,other-adapter MZ_WINDOW_SIGNAL=$signal \
    timeout 150 "$window" > "$work/unplug.out" 2>&1 &
app=$!
wait_for_file() { local i; for ((i = 0; i < 600; i++)); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
gone() { local i; for ((i = 0; i < 600; i++)); do [ -e "$1" ] || return 0; sleep 0.05; done; return 1; }
check "the window logs, then asks for the unplug" wait_for_file "$signal"
start="$(now)"
kill -USR1 "$adapter"
check "the USB device goes: the window closed its node" gone /sys/bus/usb/devices/1-1
echo "time: the kernel's disconnect was done $(since "$start") s after the unplug"
# Another bus takes the freed number, so that the adapter comes back under another.
load_module i2c-stub chip_addr=0x09
sleep 3
"$responder" --serial OTHER02 --test-address 0x42 > "$work/b.out" 2> "$work/b.err" &
other=$!
check "another adapter is bound" wait_for_line "$work/b.out" "^ready serial=OTHER02" 60
sleep 3
kill "$other"
wait "$other"
gone /sys/bus/usb/devices/1-1
kill -USR2 "$adapter"
check "the first adapter is bound again" wait_for_lines "$work/a.out" "^ready serial=$serial" 2 60
wait "$app"
status=$?
[ $status -eq 0 ] || sed 's/^/window: /' "$work/unplug.out"
check "the window told the unplug, left the other adapter alone and took its own back" [ $status -eq 0 ]
newbus="$(wait_for_bus i2c-tiny-usb)"
check "under its new bus number" [ "$newbus" != "$bus" ]
check "which the window names" grep -q "band after the replug: Adapter: i2c-$newbus i2c-tiny-usb" "$work/unplug.out"
echo "buses: i2c-$bus before the unplug, i2c-$newbus after"

# A kernel driver bound at the test address: test mode is entered, but the
# test device's address is left alone, with the reason.
echo dummy 0x42 > "/sys/bus/i2c/devices/i2c-$newbus/new_device"
MZ_WINDOW_ADAPTER= MZ_WINDOW_TRACE=$work/bound.trace MZ_WINDOW_STEPS=testmode-bound timeout 60 "$window" \
    > "$work/bound.out" 2>&1
status=$?
[ $status -eq 0 ] || sed 's/^/window: /' "$work/bound.out"
check "a test address bound by a kernel driver is left alone, with its message" [ $status -eq 0 ]
check "nothing reaches it" bash -c "grep ' addr=1 ' '$work/bound.trace' | grep -qv 'status=11'; [ \$? -eq 1 ]"

kill "$adapter"
wait "$adapter"
cp -r "$work" "$MZ_OUT/"
finish
