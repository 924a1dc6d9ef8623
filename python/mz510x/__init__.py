"""The mz510x chargers' registers from Python, on the same core as the window and the shell tool.

    import mz510x
    with mz510x.open("sim:mz5093") as chip:
        chip.write("charge-current", 2048, verify=True)
        print(chip.read("charge-current"))

Registers go by their keys (mz510x.REGISTERS) or addresses ("0x14"), values in the register's unit
(mA, mV; the word itself for Charge Option and the IDs). Errors are exceptions under mz510x.Error;
a bad argument is a ValueError, and then nothing is sent.
"""

import os
from collections import namedtuple as _namedtuple

from . import _mz510x
from ._mz510x import (
    PARTS,
    REGISTERS,
    BusError,
    Chip,
    Error,
    FileFormatError,
    Log,
    RangeWarning,
    Reading,
    Sample,
    Snapshot,
    Unplugged,
    VerifyError,
    __version__,
)

__all__ = [
    "open", "adapters", "Adapter", "Chip", "Reading", "Snapshot", "Sample", "Log",
    "Error", "BusError", "Unplugged", "VerifyError", "FileFormatError", "RangeWarning",
    "REGISTERS", "PARTS", "__version__",
]

Adapter = _namedtuple("Adapter", "bus use name detail")
Adapter.__doc__ = """An I2C bus as `mz510x list` lists it: bus ("i2c-7" or "sim"), use (True for a USB-to-I2C
adapter that mz510x opens; False for a bus it leaves alone), name, and detail (the USB identity, or why it is
left alone)."""


def open(adapter: "str | None" = None, *, trace: "str | os.PathLike[str] | None" = None, part: "str | None" = None,
         allow_non_usb: bool = False) -> Chip:
    """Opens the charger and returns a Chip; use it in a `with` block, or call close().

    adapter: None for the first free USB-to-I2C adapter; "/dev/i2c-7", "i2c-7" or "7" for that bus;
    "sim[:PART][,fail=RATE][,seed=N][,unplug-after=N]" for the simulated board, as --adapter takes it.
    A bus that is not a USB-to-I2C adapter is opened only with allow_non_usb=True, and then with a
    warning that says so. trace: a file that gets one line per adapter operation (the --bus-trace
    format). part: the part that names the Charge Option bits (the simulated part, else mz5101).
    Raises mz510x.Error when no adapter can be opened.
    """
    return Chip(adapter, trace, part, allow_non_usb)


def adapters(adapter: "str | None" = None) -> "list[Adapter]":
    """The I2C buses as `mz510x list` lists them, as a list of Adapter; with "sim", the simulated board."""
    return [Adapter(*entry) for entry in _mz510x._adapters(adapter)]
