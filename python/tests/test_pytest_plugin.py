import os

import pytest

import mz510x

FAILING = """
def test_writes_then_fails(charger):
    charger.write("charge-current", 1024)
    assert charger.read("charge-current").value == 2048

def test_passes(charger):
    charger.write("charge-voltage", 16800)
"""


def test_a_failed_test_reports_its_bus_trace(pytester):
    pytester.makepyfile(FAILING)
    result = pytester.runpytest_subprocess("-p", "mz510x.pytest_plugin", "-p", "no:cacheprovider")
    result.assert_outcomes(passed=1, failed=1)
    result.stdout.fnmatch_lines(["*- mz510x bus trace -*",
                                 "* SMB_WRITE_WORD addr=18 reg=0x14 data=0400 status=0",
                                 "* SMB_READ_WORD addr=18 reg=0x14 data=0400 status=0"])
    # The passing test's write is in no report.
    assert "reg=0x15" not in result.stdout.str()


def test_the_fixture_opens_the_adapter_named_and_closes_it(pytester):
    pytester.makepyfile("""
        import pytest
        chips = []

        @pytest.mark.parametrize("round", [1, 2])
        def test_part(charger, round):
            chips.append(charger)
            assert charger.part == "mz5093" and charger.state == "open"
            assert charger["charge-current"] == 0  # a fresh board each test
            charger["charge-current"] = 2048

        def test_closed_after_each_test():
            assert [chip.closed for chip in chips] == [True, True]
    """)
    result = pytester.runpytest_subprocess("-p", "mz510x.pytest_plugin", "-p", "no:cacheprovider",
                                           "--mz510x-adapter", "sim:mz5093")
    result.assert_outcomes(passed=3)


@pytest.fixture(autouse=True)
def _finds_this_module(monkeypatch):
    # The inner pytest runs in a folder of its own: it finds the package where this one was found.
    monkeypatch.setenv("PYTHONPATH", os.path.dirname(os.path.dirname(os.path.abspath(mz510x.__file__))))
