import os
import subprocess
import threading
import time

import pytest

import mz510x


@pytest.mark.parametrize("adapter, error, message", [
    ("simulated", ValueError, "simulated"),
    ("sim:mz9999", ValueError, "mz9999"),
    ("/dev/i2c-987", mz510x.Error, "/dev/i2c-987"),
])
def test_an_adapter_that_cannot_be_opened_is_an_error(adapter, error, message):
    with pytest.raises(error, match=message):
        mz510x.open(adapter)


def test_a_trace_that_cannot_be_written_is_an_error(tmp_path):
    with pytest.raises(mz510x.Error, match="cannot write the bus trace"):
        mz510x.open("sim", trace=tmp_path / "no-such-folder" / "bus.txt")


def test_the_part_comes_from_the_simulated_board_or_is_named():
    with mz510x.open("sim:mz5093") as chip:
        assert chip.part == "mz5093"
        assert chip.state == "open"
        assert repr(chip).startswith("<mz510x.Chip SIM mz5093")
    with mz510x.open("sim", part="mz5093") as chip:
        assert chip.part == "mz5093"
    with pytest.raises(ValueError, match="unknown part"):
        mz510x.open("sim", part="nonesuch")
    assert chip.closed and chip.state == "closed"
    with pytest.raises(mz510x.Error, match="closed"):
        chip.read("charge-current")


@pytest.mark.parametrize("adapter", [None, "sim:mz5093"])
def test_adapters_lists_what_the_shell_lists(shell, adapter):
    listed = subprocess.run([shell, "list"] + (["--adapter", adapter] if adapter else []),
                            capture_output=True, text=True).stdout
    rows = [line.split("\t") for line in listed.splitlines()]
    assert mz510x.adapters(adapter) == [
        mz510x.Adapter(bus, use == "use", name, detail) for bus, use, name, detail in rows]


def test_every_transfer_failing_is_a_bus_error_with_its_status():
    with mz510x.open("sim,fail=1") as chip:
        with pytest.raises(mz510x.BusError) as caught:
            chip.read("charge-current")
        error = caught.value
        assert error.register == "charge-current"
        assert error.status != 0 and error.description
        assert str(error).startswith("reading Charge Current (0x14) failed after 4 attempts: ")
        with pytest.raises(mz510x.BusError, match="writing Charge Voltage"):
            chip.write("charge-voltage", 16800)
        with pytest.raises(mz510x.BusError):
            chip.snapshot()


def test_the_retries_carry_a_faulty_bus():
    # Three transfers in ten fail: the link's four attempts make almost every one good.
    with mz510x.open("sim:mz5101,fail=0.3,seed=1") as chip:
        good = 0
        for value in range(128, 8128, 64 * 7):
            try:
                assert chip.write("charge-current", value, verify=True).word == value
                good += 1
            except mz510x.BusError as error:
                assert error.status != 0
        assert good >= 15


def test_an_unplugged_adapter_fails_fast_until_opened_again():
    with mz510x.open("sim,unplug-after=3") as chip:
        chip.read("charge-current")
        chip.read("charge-voltage")
        with pytest.raises(mz510x.Unplugged) as caught:
            for _ in range(3):
                chip.read("input-current")
        assert caught.value.status == 9
        assert chip.state == "unplugged"
        with pytest.raises(mz510x.Unplugged, match="Charge Option"):
            chip.write("charge-option", 0xF902)
        samples = list(chip.log(period=0.01, count=2))
        assert [s.words for s in samples] == [dict.fromkeys(
            ["charge-option", "charge-current", "charge-voltage", "input-current"])] * 2


def test_the_log_follows_the_adapter_back():
    # Pulled after eight transfers (two samples), back 150 ms later (and then
    # pulled again after eight more): the log takes the same adapter back, as
    # the shell's log does, and says so.
    with mz510x.open("sim,unplug-after=8,replug-after=150") as chip:
        with pytest.warns(RuntimeWarning) as told:
            samples = [s["charge-current"] for s in chip.log(period=0.05, count=10)]
    assert samples[:2] == [0, 0]
    away = samples.index(None)
    assert away == 2
    back = next(i for i in range(away, len(samples)) if samples[i] is not None)
    assert all(v is None for v in samples[away:back]) and back < len(samples) - 1
    assert all(v == 0 for v in samples[back:back + 2])
    messages = [str(w.message) for w in told]
    assert any("was unplugged" in m for m in messages)
    assert any(m.startswith("the adapter is back") for m in messages)


def test_another_thread_runs_while_the_bus_works(tmp_path):
    # The bus trace goes into a FIFO: opening waits for its reader, and a full
    # FIFO holds the transfer that writes the trace until it is read. Both
    # waits are inside the module's calls, and this thread runs meanwhile.
    fifo = tmp_path / "trace"
    os.mkfifo(fifo)
    reads = 0
    stop = threading.Event()
    failure = []

    def worker():
        nonlocal reads
        try:
            with mz510x.open("sim", trace=fifo) as chip:
                while not stop.is_set():
                    chip.read("charge-current")
                    reads += 1
        except BaseException as error:  # reported by the main thread
            failure.append(error)

    thread = threading.Thread(target=worker)
    thread.start()
    time.sleep(0.3)
    assert thread.is_alive() and reads == 0  # waiting in open() for a reader
    reader = os.open(fifo, os.O_RDONLY)
    try:
        # Nothing is read: the trace fills the FIFO, and a read waits in the module.
        before = -1
        deadline = time.monotonic() + 30
        while reads != before:
            assert time.monotonic() < deadline
            before = reads
            time.sleep(0.3)
        assert thread.is_alive() and reads > 0
        stop.set()
        while os.read(reader, 65536):
            pass
    finally:
        os.close(reader)
    thread.join(10)
    assert not failure and not thread.is_alive()
