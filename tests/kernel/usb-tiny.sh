# The shell tool against an i2c-tiny-usb adapter: the kernel's driver on a
# GadgetFS device that tiny-usb-responder answers with the simulated charger.
# Run on the host: tests/kernel/vm tests/kernel/usb-tiny.sh OUT BUILD
source "$MZ_SOURCE/tests/kernel/guest-lib.sh"
source "$MZ_SOURCE/tests/kernel/usb-lib.sh"

load_module dummy_hcd
load_module gadgetfs
load_module i2c-tiny-usb
load_module i2c-dev
mkdir -p /dev/gadget
mount -t gadgetfs gadgetfs /dev/gadget

serial=MZTINY01
start="$(now)"
"$MZ_BUILD/tests/kernel/tiny-usb-responder" --serial "$serial" --test-address 0x42 > "$work/responder.out" 2> "$work/responder.err" &
responder=$!
check "the responder's device is bound" wait_for_line "$work/responder.out" "^ready serial=$serial" 60
bus="$(wait_for_bus i2c-tiny-usb)"
echo "time: the responder's adapter /dev/i2c-$bus was ready $(since "$start") s after its start"
check "the kernel made a bus for it" [ -n "$bus" ]

probe_bus "$bus"
exercise_adapter 1c40:0534 "$serial" "$responder"

# Plugged in again, the chip has kept its registers.
start="$(now)"
kill -USR2 "$responder"
check "the responder binds again" wait_for_lines "$work/responder.out" "^ready serial=$serial" 2 60
bus="$(wait_for_bus i2c-tiny-usb)"
echo "time: plugged in again, /dev/i2c-$bus was ready after $(since "$start") s"
run again read charge-current
show again
check "after the replug the chip still holds 768 mA" grep -q "768" "$work/again.out"

unplug_errno "$bus" "$responder"
kill "$responder"
wait "$responder"

# A chip that fails about a third of the transfers, as the simulated board does
# with the same seed.
"$MZ_BUILD/tests/kernel/tiny-usb-responder" --serial "$serial" --fail-rate 0.3 --seed 4 > "$work/faulty-responder.out" 2>&1 &
responder=$!
check "a responder whose chip fails some transfers binds" wait_for_line "$work/faulty-responder.out" "^ready" 90
bus="$(wait_for_bus "i2c-tiny-usb")"
fault_parity 0.3 4
kill "$responder"
wait "$responder"
cp -r "$work" "$MZ_OUT/"
sed "s/^/responder: /" "$work/responder.err"
dmesg | grep -i "i2c\|usb 1-1" | tail -20
finish
