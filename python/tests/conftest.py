import os
import shutil

import pytest

pytest_plugins = ["pytester", "mz510x.pytest_plugin"]


@pytest.fixture
def shell():
    """The shell tool of the same build, for comparing formats."""
    program = os.environ.get("MZ510X_PROGRAM") or shutil.which("mz510x")
    if not program:
        pytest.skip("the shell tool mz510x is not found (MZ510X_PROGRAM)")
    return program
