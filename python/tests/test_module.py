import ast
import pathlib
import re
import subprocess

import mz510x
from mz510x import _mz510x


def test_the_version_is_the_programs(shell):
    shown = subprocess.run([shell, "--version"], check=True, capture_output=True, text=True).stdout
    assert re.search(r"\b" + re.escape(mz510x.__version__) + r"$", shown.strip())


def test_the_type_stub_names_what_the_module_has():
    stub = ast.parse((pathlib.Path(_mz510x.__file__).parent / "_mz510x.pyi").read_text())
    declared = {}
    for node in stub.body:
        if isinstance(node, ast.ClassDef):
            declared[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)} | {
                n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
        elif isinstance(node, ast.FunctionDef):
            declared[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            declared[node.target.id] = None
    public = {name for name in dir(_mz510x) if not name.startswith("__") or name == "__version__"}
    assert public == set(declared)
    for name, members in declared.items():
        cls = getattr(_mz510x, name)
        if members is None or issubclass(cls, BaseException):
            continue
        special = {"__getitem__", "__setitem__", "__enter__", "__exit__", "__next__", "__iter__", "__int__"}
        real = {m for m in vars(cls) if not m.startswith("__") or m in special}
        assert real - {"__init__"} <= members, name


def test_help_finds_a_docstring_for_every_method():
    for cls in (mz510x.Chip, mz510x.Snapshot, mz510x.Reading, mz510x.Sample):
        assert cls.__doc__
    for name in ("read", "write", "snapshot", "restore", "log", "close"):
        # pybind11 puts the signature first; the text after it is ours.
        assert getattr(mz510x.Chip, name).__doc__.split("\n", 1)[1].strip(), name
    assert mz510x.open.__doc__ and mz510x.adapters.__doc__
