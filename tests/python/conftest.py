# The module under test and the command it must agree with: ctest gives both
# (PYTHONPATH=BUILD/python, KAVREL_TRACE=BUILD/cli/kavrel-trace).
import json
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def kavrel():
    import kavrel as module

    return module


class Trace:
    """kavrel-trace, run with a time limit and a bound on what it prints."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        done = subprocess.run([self.path, *args], capture_output=True, timeout=60, check=False)
        assert len(done.stdout) < 64 << 20, "the command printed more than a test reads"
        return done

    def out(self, *args):
        done = self.run(*args)
        assert done.returncode == 0, done.stderr
        return done.stdout.decode()

    def json(self, *args):
        return json.loads(self.out(*args, "--format", "json"))

    def refusal(self, *args):
        done = self.run(*args)
        assert done.returncode == 2 and done.stdout == b""
        line = done.stderr.decode()
        assert line.startswith("kavrel-trace: ") and line.endswith("\n")
        return line[len("kavrel-trace: "):-1]


@pytest.fixture(scope="session")
def trace():
    return Trace(os.environ["KAVREL_TRACE"])
