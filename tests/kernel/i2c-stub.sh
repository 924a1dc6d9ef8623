# The shell tool and the window through the kernel's i2c-stub, an SMBus-only
# bus with a register memory at 0x09 that starts as the simulated board's chip:
# the same commands give the same bus trace as on the simulated board.
source "$MZ_SOURCE/tests/kernel/guest-lib.sh"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
mz="$MZ_BUILD/src/mz510x"
work="$MZ_OUT/work"
mkdir -p "$work" && cd "$work" || exit 1

load_module i2c-dev
load_module i2c-stub chip_addr=0x09
bus=/dev/i2c-0

# The stub's memory as the simulated board's chip starts.
"$mz" read --adapter sim --format csv > reset.csv
tail -n +2 reset.csv | while IFS=, read -r name address word rest; do
    busybox i2cset -y 0 0x09 "$address" "$word" w
done

# same_transfers A B: both traces hold the same register traffic, and some
# (the I2C transfers that the stub refused aside).
same_transfers() { grep -q SMB_ "$1" && diff <(register_lines "$1") <(register_lines "$2" | grep -v '^I2C_'); }
# same-trace NAME ARGS...: the command on the stub and on the simulated board, the same traffic and output.
same_trace() {
    local name="$1"
    shift
    "$mz" "$@" --adapter sim --bus-trace "sim-$name.txt" > "sim-$name.out" 2>&1
    "$mz" "$@" --adapter $bus -y --bus-trace "stub-$name.txt" > "stub-$name.out" 2> "stub-$name.err"
    local status=$?
    [ $status -eq 0 ] || { echo "$name: exit $status"; cat "stub-$name.err"; return 1; }
    same_transfers "sim-$name.txt" "stub-$name.txt" || return 1
    # The log's times differ; everything else is the same.
    [ "$name" = log ] || diff "sim-$name.out" "stub-$name.out"
}

check "read: the same as the simulated board" same_trace read read
check "snapshot save" same_trace snapshot-save snapshot save board.txt
check "log" same_trace log log --period 0.5 --count 3
check "write --verify" same_trace write write charge-current=2048 charge-voltage=16800 charge-option=F902 --verify
check "snapshot restore --verify" same_trace restore snapshot restore board.txt --verify

# A bus that is not USB: asked for, and without a terminal or -y the answer is no, nothing sent.
refused() {
    "$mz" read charge-current --adapter $bus --bus-trace refused.txt > refused.out 2> refused.err
    [ $? -eq 1 ] && grep -q "is not a USB-to-I2C adapter" refused.err && ! grep -q SMB_ refused.txt
}
check "a bus that is not USB is not opened unasked" refused
yes_told() { grep -q "Open $bus anyway? \[y/N\] yes (--yes)" stub-read.err; }
check "-y answers the question where it is seen" yes_told

# The window, offscreen, on the same stub: the same traffic as on the simulated board.
window() {
    MZ_WINDOW_ADAPTER=sim MZ_WINDOW_TRACE=$work/window-sim.txt MZ_WINDOW_STEPS=registers,log \
        "$MZ_BUILD/tests/kernel/kernel_window" > window-sim.out 2>&1 || { cat window-sim.out; return 1; }
    MZ_WINDOW_ADAPTER=$bus MZ_WINDOW_TRACE=$work/window-stub.txt MZ_WINDOW_STEPS=registers,log,testmode-refused \
        "$MZ_BUILD/tests/kernel/kernel_window" > window-stub.out 2>&1 || { cat window-stub.out; return 1; }
    same_transfers window-sim.txt window-stub.txt
}
check "window: registers, IDs and log as on the simulated board" window
# Test mode and the I2C dialog need plain I2C: refused before anything reaches the bus.
nothing_sent() { register_lines window-stub.txt | grep -q '^I2C_' && ! register_lines window-stub.txt | grep '^I2C_' | grep -qv 'status=6$'; }
check "window: test mode and the I2C dialog refused, nothing sent" nothing_sent

check "the system calls on i2c-stub" "$MZ_BUILD/tests/tst_i2cstub"

# An address where no chip answers.
unload_module i2c_stub
load_module i2c-stub chip_addr=0x0b
no_chip() {
    "$mz" read charge-current --adapter $bus -y > nochip.out 2> nochip.err
    [ $? -eq 1 ] && grep -q "no acknowledge" nochip.err || { cat nochip.err; return 1; }
}
check "an address without a chip: no acknowledge" no_chip
finish
