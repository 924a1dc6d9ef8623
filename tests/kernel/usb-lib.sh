# Shared steps of the USB adapter scenarios (sourced after guest-lib.sh):
# the shell tool against a responder's adapter, compared with the simulated
# board in the same guest.
mz="$MZ_BUILD/src/mz510x"
work=/tmp/usb-scenario
mkdir -p "$work"

now() { date +%s.%N; }
# Seconds since a time that now() gave, with milliseconds.
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }

# Waits until FILE holds a line matching PATTERN, for at most SECONDS.
wait_for_line() {
    local file="$1" pattern="$2" seconds="$3" i
    for ((i = 0; i < seconds * 10; i++)); do
        grep -q "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits until FILE holds COUNT lines matching PATTERN, for at most SECONDS.
wait_for_lines() {
    local file="$1" pattern="$2" count="$3" seconds="$4" i
    for ((i = 0; i < seconds * 10; i++)); do
        [ "$(grep -c "$pattern" "$file" 2>/dev/null)" -ge "$count" ] && return 0
        sleep 0.1
    done
    return 1
}

# The number N of the bus /dev/i2c-N whose name starts with NAME, once its
# node is there; waits at most 30 s.
wait_for_bus() {
    local prefix="$1" i bus
    for ((i = 0; i < 300; i++)); do
        for bus in /sys/bus/i2c/devices/i2c-*; do
            [ -e "$bus/name" ] || continue
            case "$(cat "$bus/name")" in
            "$prefix"*)
                if [ -e "/dev/${bus##*/}" ]; then
                    echo "${bus##*/i2c-}"
                    return 0
                fi
                ;;
            esac
        done
        sleep 0.1
    done
    return 1
}

# run NAME ARGS...: the tool on the default adapter (the first free USB
# adapter) with a bus trace, its output in $work/NAME.out and .err, its
# status in $work/NAME.status, and how long it took on standard output.
run() {
    local name="$1" start
    shift
    start="$(now)"
    "$mz" "$@" --bus-trace "$work/$name.trace" > "$work/$name.out" 2> "$work/$name.err"
    echo $? > "$work/$name.status"
    echo "time: mz510x $* took $(since "$start") s"
}

# The same command on the simulated board.
run_sim() {
    local name="$1" start
    shift
    start="$(now)"
    "$mz" "$@" --adapter sim --bus-trace "$work/$name.sim.trace" > "$work/$name.sim.out" 2> "$work/$name.sim.err"
    echo $? > "$work/$name.sim.status"
    echo "time: mz510x $* --adapter sim took $(since "$start") s"
}

# same_trace NAME [nodata|unplug]: the USB adapter's register lines are the
# simulated board's (unplug: data aside, and without the transfer that found
# the adapter gone, which the simulated board's own plug tells before it).
same_trace() {
    register_lines "$work/$1.sim.trace" "${2:-}" > "$work/$1.sim.lines"
    register_lines "$work/$1.trace" "${2:-}" > "$work/$1.lines"
    if diff "$work/$1.sim.lines" "$work/$1.lines"; then
        [ -s "$work/$1.lines" ]
    else
        echo "--- $1: the simulated board's trace (<) and the USB adapter's (>) differ"
        return 1
    fi
}

show() {
    echo "--- $1 (status $(cat "$work/$1.status"))"
    cat "$work/$1.out"
    sed 's/^/stderr: /' "$work/$1.err"
}

# The commands of both scenarios. IDENTITY is "vendor:product", SERIAL the
# responder's serial number, RESPONDER its process id.
exercise_adapter() {
    local identity="$1" serial="$2" responder="$3"

    run list list
    show list
    check "list names the adapter with its USB identity" grep -q "USB $identity serial $serial" "$work/list.out"

    run read read
    run_sim read read
    show read
    check "read answers" [ "$(cat "$work/read.status")" = 0 ]
    check "read crosses the bus as on the simulated board" same_trace read
    check "read shows what the simulated board shows" diff "$work/read.sim.out" "$work/read.out"

    run write write charge-current=2048 --verify
    run_sim write write charge-current=2048 --verify
    show write
    check "write --verify succeeds" [ "$(cat "$work/write.status")" = 0 ]
    check "write crosses the bus as on the simulated board" same_trace write

    run masked write charge-current=9000 --verify
    run_sim masked write charge-current=9000 --verify
    show masked
    check "a write beyond the kept bits ends as on the simulated board" \
        [ "$(cat "$work/masked.status")" = "$(cat "$work/masked.sim.status")" ]
    check "it crosses the bus as on the simulated board" same_trace masked
    check "it says what the simulated board says" diff "$work/masked.sim.out" "$work/masked.out"

    run csv read --format csv
    run_sim csv read --format csv
    show csv
    check "the chip kept 9000 mA as 768 mA" grep -q "^charge-current,0x14,0x0300,768," "$work/csv.out"
    check "read --format csv crosses the bus as on the simulated board (data aside)" same_trace csv nodata

    # Pulled out while logging: the lines after it say N/A and the tool says
    # why, once, not as an I/O error.
    local start
    start="$(now)"
    "$mz" log --period 0.5 --count 8 --bus-trace "$work/log.trace" > "$work/log.out" 2> "$work/log.err" &
    local log=$!
    wait_for_line "$work/log.out" "^ *2[^0-9]" 60 || wait_for_line "$work/log.out" "2" 1
    kill -USR1 "$responder"
    wait "$log"
    echo $? > "$work/log.status"
    echo "time: mz510x log --period 0.5 --count 8 (unplugged after its second sample) took $(since "$start") s"
    show log
    check "the log goes on with N/A after the unplug" grep -q "N/A" "$work/log.out"
    check "the log has its eight samples" [ "$(grep -c "^ *[0-9]" "$work/log.out")" -eq 8 ]
    check "the tool says the adapter was unplugged" grep -qi "unplugged" "$work/log.err"
    check "and not that there was an I/O error" bash -c "! grep -qi 'I/O error\|input/output' '$work/log.err'"
    # The simulated board pulled out after as many good reads.
    local good
    good="$(grep -c "SMB_READ_WORD.*status=0" "$work/log.trace")"
    "$mz" log --period 0.5 --count 8 --adapter "sim,unplug-after=$good" --bus-trace "$work/log.sim.trace" \
        > "$work/log.sim.out" 2> "$work/log.sim.err"
    check "the log crosses the bus as on a simulated board pulled out after $good reads (data aside)" \
        same_trace log unplug
    check "and logs as many N/A lines" [ "$(grep -c N/A "$work/log.out")" = "$(grep -c N/A "$work/log.sim.out")" ]
}

# probe_bus N: what the kernel answers at the bus level, through the
# driver: a NACK from an address without a chip, the test address before and
# after the test-mode entry, a register read with a repeated start.
probe_bus() {
    local device="/dev/i2c-$1" answer
    probe() {
        answer="$(/usr/bin/python3 "$MZ_SOURCE/tests/kernel/i2c-probe.py" "$device" "$@")"
        echo "probe $*: $answer"
    }
    probe word 09 FE
    check "an SMBus word read gives the Manufacturer ID" [ "$answer" = "ok 005a" ]
    probe w:09:14 r:09:2
    check "a register write and a read with a repeated start give the word" [ "${answer%% *}" = ok ]
    probe w:50:00
    check "a write to an address without a chip is not acknowledged (ENXIO)" [ "$answer" = ENXIO ]
    probe word 50 00
    check "so is an SMBus word read there (ENXIO)" [ "$answer" = ENXIO ]
    probe w:42:81 r:42:2
    check "out of test mode the test address does not answer (ENXIO)" [ "$answer" = ENXIO ]
    probe w:09:01,00,80
    check "the test-mode entry is taken" [ "$answer" = "ok " ]
    probe w:42:81 r:42:2
    check "in test mode register 0x01 reads 0x8000 at the test address" [ "$answer" = "ok 0080" ]
    probe w:42:01,00,00
    check "writing 0x0000 to register 0x01 leaves test mode" [ "$answer" = "ok " ]
    probe w:42:81 r:42:2
    check "after which the test address is silent again (ENXIO)" [ "$answer" = ENXIO ]
}

# unplug_errno N RESPONDER: what a transfer on /dev/i2c-N returns when the
# adapter is pulled out under it (the responder unplugs on SIGUSR1).
unplug_errno() {
    /usr/bin/python3 "$MZ_SOURCE/tests/kernel/i2c-probe.py" "/dev/i2c-$1" until-error 09 FE > "$work/until-error.out" &
    local prober=$!
    wait_for_line "$work/until-error.out" started 30
    sleep 1
    kill -USR1 "$2"
    wait "$prober"
    echo "unplugged under a transfer: $(tail -1 "$work/until-error.out")"
    check "a transfer fails when the adapter is pulled out" grep -q "^E[A-Z]* after [1-9]" "$work/until-error.out"
}

# fault_parity RATE SEED: a verified write on the adapter of a responder
# started with --fail-rate RATE --seed SEED against the simulated board with
# the same faults: the chip model fails the same transfers on both, so the
# program's attempts and what each returned must be the same through the
# kernel's driver.
fault_parity() {
    local rate="$1" seed="$2"
    run faulty write charge-current=2048 --verify
    "$mz" write charge-current=2048 --verify --adapter "sim,fail=$rate,seed=$seed" \
        --bus-trace "$work/faulty.sim.trace" > "$work/faulty.sim.out" 2> "$work/faulty.sim.err"
    echo $? > "$work/faulty.sim.status"
    show faulty
    check "with faults, write --verify ends as on the simulated board" \
        [ "$(cat "$work/faulty.status")" = "$(cat "$work/faulty.sim.status")" ]
    check "with faults, write --verify crosses the bus as on the simulated board" same_trace faulty
    check "some of its writes and reads failed" writes_and_reads_failed "$work/faulty.lines"
    check "what it says on standard error is what the simulated board's says" \
        diff "$work/faulty.sim.err" "$work/faulty.err"
}

writes_and_reads_failed() {
    grep -q "SMB_WRITE_WORD.*status=[1-9]" "$1" && grep -q "SMB_READ_WORD.*status=[1-9]" "$1"
}
