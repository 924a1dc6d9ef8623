"""The Python module's cost: a register read and write from Python against the same transfer made in C++ in
the same process, on the simulated board; and whether chip.log keeps a 10 ms period.

Run by scripts/bench with PYTHONPATH at the Release build's python folder; prints Markdown table rows.
"""

import statistics
import sys
import time

import mz510x

CALLS = 20000
ROUNDS = 7
LOG_PERIOD = 0.01
LOG_SAMPLES = 500


def per_call_python(chip, what):
    """Microseconds a call, the median of ROUNDS rounds of CALLS calls."""
    rounds = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        if what == "read":
            for _ in range(CALLS):
                chip.read("charge-current")
        else:
            for _ in range(CALLS):
                chip.write("charge-current", 2048)
        rounds.append((time.perf_counter() - start) / CALLS * 1e6)
    return statistics.median(rounds)


def per_call_cpp(chip, what):
    return statistics.median(chip._time_transfers("charge-current", what, CALLS) / CALLS * 1e6
                             for _ in range(ROUNDS))


def main():
    line = "| {:<34} | {:>9} | {:>9} | {:>9} |"
    print(line.format("What", "Python", "C++", "Overhead"))
    print("|" + "-" * 36 + "|" + "-" * 11 + "|" + "-" * 11 + "|" + "-" * 11 + "|")
    with mz510x.open("sim") as chip:
        for what, text in (("read", 'chip.read("charge-current")'), ("write", 'chip.write("charge-current", 2048)')):
            python = per_call_python(chip, what)
            cpp = per_call_cpp(chip, what)
            print(line.format(text, f"{python:.2f} us", f"{cpp:.2f} us", f"{python - cpp:.2f} us"))

        # The log: how far each sample falls behind its due time.
        start = time.perf_counter()
        lateness = []
        for sample in chip.log(period=LOG_PERIOD, count=LOG_SAMPLES):
            lateness.append(sample.elapsed - (sample.number - 1) * LOG_PERIOD)
        took = time.perf_counter() - start
    lateness_ms = sorted(x * 1000 for x in lateness)
    print()
    print(f"chip.log(period={LOG_PERIOD}, count={LOG_SAMPLES}): {took:.3f} s for {LOG_SAMPLES} samples "
          f"(due: {(LOG_SAMPLES - 1) * LOG_PERIOD:.3f} s); a sample's lateness: median "
          f"{statistics.median(lateness_ms):.3f} ms, 99th percentile {lateness_ms[int(0.99 * len(lateness_ms))]:.3f}"
          f" ms, largest {lateness_ms[-1]:.3f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
