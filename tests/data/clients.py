"""The data files as the clients that lab engineers open them with read them:
pandas and LibreOffice Calc's own import (headless, converted to a flat
spreadsheet whose cells are read back with their types). Run by CTest with
Debian's python3: clients.py MZ510X WORK_FOLDER"""
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pandas as pd

program, work = sys.argv[1], Path(sys.argv[2])
work.mkdir(parents=True, exist_ok=True)
failures = []


def check(name, condition, detail=""):
    print(("PASS: " if condition else "FAIL: ") + name + ("" if condition else f" ({detail})"))
    if not condition:
        failures.append(name)


def mz510x(*arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True).stdout


# A log whose Charge Option looks like numbers to a reader that guesses:
# 1E10 (a float in exponent form) and 0200 (an integer with a leading zero).
(work / "log.csv").write_bytes(mz510x("log", "--adapter", "sim", "--period", "50ms", "--count", "2",
                                      "--format", "csv"))
(work / "read.csv").write_bytes(mz510x("read", "--adapter", "sim", "--format", "csv"))
lines = (work / "log.csv").read_bytes().split(b"\r\n")
lines[1] = lines[1].replace(b"0xF902", b"0x1E10")
lines[2] = lines[2].replace(b"0xF902", b"0x0200")
(work / "log.csv").write_bytes(b"\r\n".join(lines))

# pandas, as a notebook reads it: no options.
log = pd.read_csv(work / "log.csv")
check("pandas: the sample number is an integer", str(log["Sample"].dtype) == "int64", log.dtypes)
check("pandas: Charge Option stays text", list(log["Charge Option (0x12)"]) == ["0x1E10", "0x0200"],
      list(log["Charge Option (0x12)"]))
for column in ("Charge Current (mA)", "Charge Voltage (mV)", "Input Current (mA)"):
    check(f"pandas: {column} is an integer", str(log[column].dtype) == "int64", log[column].dtype)
check("pandas: elapsed seconds are a float", str(log["Elapsed (s)"].dtype) == "float64", log["Elapsed (s)"].dtype)
times = pd.to_datetime(log["Time"])
check("pandas: the time parses with its milliseconds", times.iloc[1] > times.iloc[0], list(log["Time"]))
read = pd.read_csv(work / "read.csv")
check("pandas: the read's words stay text", read["word"].str.startswith("0x").all(), list(read["word"]))

# LibreOffice Calc's default import, cell by cell.
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"


def calc_rows(csv):
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{work}/office", "--convert-to", "fods",
                    "--outdir", str(work), str(csv)], check=True, capture_output=True, timeout=120)
    rows = []
    for row in ET.parse(csv.with_suffix(".fods")).iter(f"{{{TABLE}}}table-row"):
        cells = []
        for cell in row.findall(f"{{{TABLE}}}table-cell"):
            repeat = int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
            kind = cell.get(f"{{{OFFICE}}}value-type")
            value = cell.get(f"{{{OFFICE}}}value") or cell.get(f"{{{OFFICE}}}date-value") or "".join(
                cell.itertext()).strip()
            cells += [(kind, value)] * min(repeat, 16)
        rows.append(cells)
    return rows


rows = calc_rows(work / "log.csv")
header = [value for _, value in rows[0]]
first = dict(zip(header, rows[1]))
second = dict(zip(header, rows[2]))
check("Calc: the sample number is a number", first["Sample"][0] == "float", first["Sample"])
check("Calc: the time is a date-time with milliseconds",
      first["Time"][0] == "date" and "." in first["Time"][1], first["Time"])
check("Calc: Charge Option 0x1E10 stays text", first["Charge Option (0x12)"] == ("string", "0x1E10"),
      first["Charge Option (0x12)"])
check("Calc: Charge Option 0x0200 stays text", second["Charge Option (0x12)"] == ("string", "0x0200"),
      second["Charge Option (0x12)"])
check("Calc: a current is a number", first["Charge Current (mA)"][0] == "float", first["Charge Current (mA)"])
check("Calc: elapsed seconds are a number", second["Elapsed (s)"][0] == "float", second["Elapsed (s)"])

print(f"{len(failures)} failed checks")
sys.exit(1 if failures else 0)
