import _thread
import datetime
import subprocess
import threading

import pytest

import mz510x


def test_a_snapshot_file_is_the_shells(charger, shell, tmp_path):
    charger.write("charge-current", 2048)
    charger.snapshot().save(tmp_path / "python.txt")
    subprocess.run([shell, "snapshot", "save", tmp_path / "shell.txt", "--adapter", "sim"], check=True,
                   capture_output=True)
    ours = (tmp_path / "python.txt").read_text().splitlines()
    theirs = (tmp_path / "shell.txt").read_text().splitlines()
    # The time and Charge Current (written here, not on the shell's fresh board) differ.
    assert ours[:2] == theirs[:2] and ours[2].startswith("# time: ")
    assert ours[3:] == [line if not line.startswith("charge-current=") else "charge-current=2048"
                        for line in theirs[3:]]


def test_a_snapshot_restores_on_another_board(tmp_path):
    with mz510x.open("sim:mz5093") as chip:
        chip.write("charge-voltage", 12592)
        chip.write("charge-option", 0xF982)
        snapshot = chip.snapshot()
        snapshot.save(tmp_path / "board.txt")
    loaded = mz510x.Snapshot.load(tmp_path / "board.txt")
    assert loaded == snapshot and loaded.part == "mz5093"
    assert loaded.time.tzinfo is not None
    assert loaded["charge-voltage"] == 12592
    with mz510x.open("sim:mz5093") as chip:
        # Named by the file's part: bit 7 is IFAULT_LO on an mz5093.
        assert chip.snapshot().diff(loaded, "board", "board.txt") == [
            "Charge Option (0x12): 0xF902 in board, 0xF982 in board.txt; bits 7 IFAULT_LO",
            "Charge Voltage (0x15): 0 mV in board, 12592 mV in board.txt; bits 13 (8192 mV), 12 (4096 mV), "
            "8 (256 mV), 5 (32 mV), 4 (16 mV)"]
        written = chip.restore(loaded, verify=True)
        assert written == ["input-current", "charge-voltage", "charge-current", "charge-option"]
        assert chip.snapshot() == loaded


def test_a_snapshot_of_another_part_is_refused_unless_forced(tmp_path):
    with mz510x.open("sim:mz5093") as chip:
        snapshot = chip.snapshot()
    snapshot["charge-current"] = 1024
    with mz510x.open("sim") as chip:
        with pytest.raises(ValueError, match="saved from part mz5093, not mz5101"):
            chip.restore(snapshot)
        assert chip["charge-current"] != 1024  # nothing written
        chip.restore(snapshot, force=True)
        assert chip["charge-current"] == 1024


@pytest.mark.parametrize("content, message", [
    (b"charge-current=2048\n", "line 1"),
    (b"# mz510x register snapshot\n# part: mz5101\n# time: 2026-12-13T09:30:00+01:00\ncharge-current=2048\n",
     "charge-option"),
    (b"# mz510x register snapshot\n# part: mz9999\n", "mz9999"),
])
def test_a_file_that_is_no_snapshot_is_a_file_format_error(content, message):
    with pytest.raises(mz510x.FileFormatError, match=message) as caught:
        mz510x.Snapshot.parse(content)
    assert isinstance(caught.value, ValueError) and isinstance(caught.value, mz510x.Error)


def test_a_missing_snapshot_file_names_itself(tmp_path):
    with pytest.raises(mz510x.FileFormatError, match="missing.txt"):
        mz510x.Snapshot.load(tmp_path / "missing.txt")


def test_the_log_samples_at_its_period(charger):
    charger.write("charge-current", 2048)
    samples = list(charger.log(period=0.02, count=5))
    assert [s.number for s in samples] == [1, 2, 3, 4, 5]
    assert samples[0].elapsed == 0
    gaps = [b.elapsed - a.elapsed for a, b in zip(samples, samples[1:])]
    assert all(0.015 < gap < 0.2 for gap in gaps), gaps
    assert samples[-1]["charge-current"] == 2048
    assert samples[0].time.utcoffset() is not None
    assert abs(samples[-1].time - datetime.datetime.now(datetime.timezone.utc)) < datetime.timedelta(seconds=5)
    with pytest.raises(KeyError, match="device-id"):
        samples[0]["device-id"]
    assert "charge-current=2048" in repr(samples[-1]) and "<table>" in samples[-1]._repr_html_()


@pytest.mark.parametrize("period, count", [(0, None), (-1, None), (86401, None), (1, 0)])
def test_a_bad_log_period_or_count_is_refused(charger, period, count):
    with pytest.raises(ValueError):
        charger.log(period=period, count=count)


def test_the_log_writes_the_shells_csv(charger, shell, tmp_path):
    charger.write("charge-option", 0xF902)
    list(charger.log(period=0.01, count=3, output=tmp_path / "python.csv"))
    shown = subprocess.run([shell, "log", "--adapter", "sim", "--period", "10ms", "--count", "3", "--format", "csv"],
                           check=True, capture_output=True).stdout
    ours = (tmp_path / "python.csv").read_bytes().split(b"\r\n")
    theirs = shown.split(b"\r\n")
    assert ours[0] == theirs[0] and len(ours) == len(theirs) == 5 and ours[-1] == b""
    for row, shell_row in zip(ours[1:4], theirs[1:4]):
        fields, shell_fields = row.split(b","), shell_row.split(b",")
        assert len(fields) == len(shell_fields) == 8
        assert fields[0] == shell_fields[0] and fields[4] == b"0xF902"


def test_ctrl_c_ends_the_log_between_samples_with_every_sample_written(charger, tmp_path):
    output = tmp_path / "log.csv"
    taken = []
    timer = threading.Timer(0.25, _thread.interrupt_main)
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        for sample in charger.log(period=0.1, output=output):
            taken.append(sample)
    timer.join()
    assert 2 <= len(taken) <= 4
    assert output.read_bytes().count(b"\r\n") == len(taken) + 1
    assert output.read_bytes().endswith(b"\r\n")
    assert charger.read("charge-current").word == 0  # the chip stays open
