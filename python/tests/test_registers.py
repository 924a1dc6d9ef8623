import json
import subprocess
import warnings

import pytest

import mz510x


@pytest.mark.parametrize("register, value", [
    ("charge-current", 2048),
    ("charge-voltage", 16800),
    ("input-current", 4096),
    ("charge-option", 0xF902),
    ("charge-option", "F902"),
    ("0x14", "0x800"),
])
def test_a_written_value_reads_back(charger, register, value):
    held = charger.write(register, value, verify=True)
    word = int(value, 16) if isinstance(value, str) else value
    assert held.word == word
    assert charger.read(register).word == word
    assert charger[register] == word


def test_item_assignment_writes_without_a_check(charger):
    charger["charge-voltage"] = 16800
    assert charger["charge-voltage"] == 16800


def test_a_reading_tells_what_the_word_means(charger):
    charger.write("charge-current", 2048)
    r = charger.read("charge-current")
    assert (r.register, r.name, r.address) == ("charge-current", "Charge Current", 0x14)
    assert (r.word, r.value, r.unit, r.hex) == (2048, 2048, "mA", "0800")
    assert r.bits == ["11 (2048 mA)"]
    assert r.not_kept == 0xE03F
    assert r.warning is None
    assert repr(r) == "<Reading charge-current (0x14) = 2048 mA>"
    assert "Charge Current (0x14) = 2048 mA" in r._repr_html_()
    ident = charger.read("manufacturer-id")
    assert (ident.word, ident.unit, ident.not_kept) == (0x005A, None, 0xFFFF)


def test_the_same_bits_and_warnings_as_the_shell(charger, shell):
    # A word out of range with bits the chip does not keep: every register, as the shell reads it.
    with pytest.warns(mz510x.RangeWarning):
        charger.write("charge-current", 9000)
    charger.write("charge-option", 0xF902)
    shown = json.loads(subprocess.run([shell, "read", "--adapter", "sim", "--format", "json"], check=True,
                                      capture_output=True, text=True).stdout)
    for entry in shown:
        r = charger.read(entry["register"])
        if entry["register"] in ("charge-current", "charge-option"):
            continue  # the shell's board is a fresh one: its words differ
        assert r.word == entry["word"]
        assert r.bits == entry["setBits"]
        assert r.not_kept == entry["notKeptBits"]
        assert r.warning == entry["warning"]
    assert charger.read("charge-current").word == 768


def test_a_value_the_chip_does_not_keep_whole_fails_its_check(charger):
    with pytest.raises(mz510x.VerifyError) as caught, pytest.warns(mz510x.RangeWarning):
        charger.write("charge-current", 9000, verify=True)
    error = caught.value
    assert "the chip keeps only bits 12-6" in str(error)
    assert (error.register, error.written, error.read_back) == ("charge-current", 9000, 768)
    assert error.bits == ["13 (8192 mA)", "5 (32 mA)", "3 (8 mA)"]


@pytest.mark.parametrize("register, value, warning, held_warning", [
    # 9000 mA is held as the 768 mA of it that the chip keeps: in range.
    ("charge-current", 9000, "charge-current: Set to 8.128 A Maxmum", None),
    ("charge-current", 64, "charge-current: Set to  128 mA Minimum", "Set to  128 mA Minimum"),
    ("charge-voltage", 20000, "charge-voltage: Set to 19.200 V Maxmum", "Set to 19.200 V Maxmum"),
])
def test_a_value_out_of_range_is_written_with_a_warning(charger, register, value, warning, held_warning):
    with pytest.warns(mz510x.RangeWarning) as caught:
        charger.write(register, value)
    assert [str(w.message) for w in caught] == [warning]
    assert caught[0].filename == __file__
    assert charger.read(register).warning == held_warning


def test_a_value_in_range_warns_nothing(charger):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        charger.write("charge-current", 8128)


@pytest.mark.parametrize("register, value, error, message", [
    ("charge-current", 65536, ValueError, "0 to 65535 mA, not 65536"),
    ("charge-current", -1, ValueError, "not -1"),
    ("charge-current", "12x", ValueError, "nothing was written"),
    ("charge-option", "zzzz", ValueError, "nothing was written"),
    ("charge-curent", 2048, ValueError, "unknown register 'charge-curent'"),
    ("device-id", 1, ValueError, "device-id is read-only"),
    ("charge-current", 1.5, TypeError, "not float"),
    ("charge-current", True, TypeError, "not bool"),
])
def test_a_bad_value_sends_nothing(charger, register, value, error, message):
    with pytest.raises(error, match=message):
        charger.write(register, value)
    charger.flush_trace()
    assert charger.trace.endswith("mz510x-bus-trace.txt")
    with open(charger.trace) as trace:
        assert "SMB_" not in trace.read()


def test_the_bus_trace_has_each_transfer_when_the_call_returns(tmp_path):
    trace = tmp_path / "bus.txt"
    with mz510x.open("sim", trace=trace) as chip:
        chip.write("charge-current", 2048)
        # Written at once: a script may sleep, or be ended by a signal, before its next call.
        words = [line.split()[1:] for line in trace.read_text().splitlines() if "SMB_" in line]
        assert words == [["SMB_WRITE_WORD", "addr=18", "reg=0x14", "data=0800", "status=0"]]
