# Helpers for the scenarios that run in the guest (sourced by them).
# MZ_KERNEL is the kernel's folder (scripts/fetch-kernel), MZ_BUILD the build
# folder, MZ_SOURCE the source tree, MZ_OUT a writable folder shared with the
# host.
set -uo pipefail

kernel_release="$(uname -r)"
kernel_modules="$MZ_KERNEL/lib/modules/$kernel_release"

# Loads a module of the guest's kernel after the modules it needs, with the
# parameters given: load_module i2c-stub chip_addr=0x09
load_module() {
    local name="$1"
    shift
    local line path dep
    line="$(grep -E "(^|/)${name}\.ko:" "$kernel_modules/modules.dep" | head -1)"
    if [ -z "$line" ]; then
        echo "load_module: the kernel has no module $name" >&2
        return 1
    fi
    path="${line%%:*}"
    # modules.dep lists what a module needs nearest first: load from the end.
    for dep in $(echo "${line#*:}" | tr ' ' '\n' | tac); do
        grep -q "^$(basename "$dep" .ko | tr - _) " /proc/modules || busybox insmod "$kernel_modules/$dep"
    done
    busybox insmod "$kernel_modules/$path" "$@"
}

unload_module() {
    busybox rmmod "$1"
}

# The register operations of a trace, without the milliseconds (nodata:
# without their data; unplug: nor the transfers that found the adapter gone).
register_lines() {
    grep -E ' (SMB_|WRITE_STATUS|I2C_)' "$1" | cut -d' ' -f2- |
        if [ "${2:-}" = nodata ]; then sed 's/ data=[^ ]*//'; else cat; fi |
        if [ "${2:-}" = unplug ]; then sed 's/ data=[^ ]*//' | grep -v ' status=9$'; else cat; fi
}

failures=0
# check NAME COMMAND...: runs the command, says PASS or FAIL with its name.
check() {
    local name="$1"
    shift
    if "$@"; then
        echo "PASS: $name"
    else
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
}

# Ends the scenario with the count of failed checks as its status.
finish() {
    echo "$failures failed checks"
    exit $((failures > 0 ? 1 : 0))
}
