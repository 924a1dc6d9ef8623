# The shell tool against an MCP2221: the kernel's hid-mcp2221 driver on a
# configfs HID gadget that mcp2221-responder answers with the simulated
# charger. Run on the host: tests/kernel/vm tests/kernel/usb-mcp2221.sh OUT BUILD
source "$MZ_SOURCE/tests/kernel/guest-lib.sh"
source "$MZ_SOURCE/tests/kernel/usb-lib.sh"

load_module dummy_hcd
load_module libcomposite
load_module usb_f_hid
load_module usbhid
load_module hid-mcp2221
load_module i2c-dev

serial=MZMCP001
start="$(now)"
"$MZ_BUILD/tests/kernel/mcp2221-responder" --serial "$serial" --test-address 0x42 > "$work/responder.out" 2> "$work/responder.err" &
responder=$!
check "the responder's device is bound" wait_for_line "$work/responder.out" "^ready serial=$serial" 60
bus="$(wait_for_bus "MCP2221")"
echo "time: the responder's adapter /dev/i2c-$bus was ready $(since "$start") s after its start"
check "the kernel made a bus for it" [ -n "$bus" ]

probe_bus "$bus"
exercise_adapter 04d8:00dd "$serial" "$responder"

# The replug, and the error code of a transfer cut by an unplug, are tried on
# i2c-tiny-usb: an MCP2221's probe waits out the driver's timeouts for about
# 27 s here, and every USB attribute read of the device (its serial number)
# waits for that probe. (Seen here: such a transfer ends with ENODEV, or with
# ETIMEDOUT after the driver's 4 s wait.)
kill "$responder"
wait "$responder"

# A chip that fails about a third of the transfers, as the simulated board does
# with the same seed.
"$MZ_BUILD/tests/kernel/mcp2221-responder" --serial "$serial" --fail-rate 0.3 --seed 4 > "$work/faulty-responder.out" 2>&1 &
responder=$!
check "a responder whose chip fails some transfers binds" wait_for_line "$work/faulty-responder.out" "^ready" 90
bus="$(wait_for_bus "MCP2221")"
fault_parity 0.3 4
kill "$responder"
wait "$responder"
cp -r "$work" "$MZ_OUT/"
sed "s/^/responder: /" "$work/responder.err"
dmesg | grep -i "i2c\|mcp2221\|usb 1-1" | tail -20
finish
