"""pytest plugin for hardware-in-the-loop tests: `pytest -p mz510x.pytest_plugin`.

It gives a `charger` fixture: the chip opened on --mz510x-adapter (default "sim", the simulated board;
"usb" for the first free USB-to-I2C adapter, or "/dev/i2c-7"), with a bus trace, and closed after the
test. When a test fails, the last lines of its bus trace are attached to its report.
"""

import os

import pytest

import mz510x

# A failed test's report shows this many of the last trace lines.
TRACE_LINES = 200


def pytest_addoption(parser):
    group = parser.getgroup("mz510x", "mz510x charger")
    group.addoption("--mz510x-adapter", default="sim",
                    help='the adapter of the charger fixture: "sim[:PART][,...]" (default "sim"), "usb" for '
                         'the first free USB-to-I2C adapter, or a bus ("/dev/i2c-7")')
    group.addoption("--mz510x-part", default=None,
                    help="the part that names the Charge Option bits (default: the simulated part, else mz5101)")
    group.addoption("--mz510x-allow-non-usb", action="store_true",
                    help="open a bus that is not a USB-to-I2C adapter")


@pytest.fixture
def charger(request, tmp_path):
    """The charger, opened on --mz510x-adapter with a bus trace, closed after the test."""
    config = request.config
    adapter = config.getoption("mz510x_adapter")
    trace = tmp_path / "mz510x-bus-trace.txt"
    request.node._mz510x_trace = trace
    chip = mz510x.open(None if adapter == "usb" else adapter, trace=trace,
                       part=config.getoption("mz510x_part"),
                       allow_non_usb=config.getoption("mz510x_allow_non_usb"))
    request.node._mz510x_chip = chip
    try:
        yield chip
    finally:
        chip.close()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    trace = getattr(item, "_mz510x_trace", None)
    if not report.failed or trace is None:
        return
    chip = getattr(item, "_mz510x_chip", None)
    if chip is not None and not chip.closed:
        chip.flush_trace()
    if not os.path.exists(trace):
        return
    with open(trace, encoding="utf-8", errors="replace") as file:
        lines = file.readlines()
    shown = lines[-TRACE_LINES:]
    head = f"(the last {len(shown)} of {len(lines)} lines of {trace})\n" if len(shown) < len(lines) else ""
    report.sections.append(("mz510x bus trace", head + "".join(shown)))
