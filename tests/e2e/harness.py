"""Runs the real kavrint.exe under Wine in a fresh temporary folder.

The Wine prefix, the wineserver and the Xvfb display come from scripts/wine_env.sh, which the
test command starts once for the whole run. KAVRINT_EXE names the built program.
"""

import glob
import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from typing import Dict, List, Optional


@dataclass
class Run:
    exit_code: int
    stdout: str
    folder: str
    reports: Dict[str, bytes] = field(default_factory=dict)
    settings: Optional[bytes] = None

    def report(self) -> bytes:
        """The one report file of the run."""
        assert len(self.reports) == 1, f"expected one report file, found {sorted(self.reports)}"
        return next(iter(self.reports.values()))

    def report_text(self) -> str:
        return self.report().decode("latin-1").replace("\r\n", "\n")

    def settings_text(self) -> str:
        assert self.settings is not None, "no settings file"
        return self.settings.decode("latin-1").replace("\r\n", "\n")


def run_kavrint(arguments: List[str] = (), env: Optional[Dict[str, str]] = None,
                settings: Optional[str] = None, prepare=None, unset=()) -> Run:
    """Copies kavrint.exe into a new folder, runs it there and collects what it leaves.

    settings: the text of a settings file to place beside the executable first.
    prepare: called with the folder before the run, to arrange files of the test's own.
    unset: names of environment variables to remove for the run (DISPLAY, say).
    """
    folder = tempfile.mkdtemp(prefix="kavrint-e2e-")
    try:
        shutil.copy(os.environ["KAVRINT_EXE"], os.path.join(folder, "kavrint.exe"))
        if settings is not None:
            with open(os.path.join(folder, "kavrint.ini"), "w", newline="\r\n") as ini:
                ini.write(settings)
        if prepare is not None:
            prepare(folder)
        run_env = dict(os.environ)
        for name in unset:
            run_env.pop(name, None)
        run_env.update(env or {})
        # A unix exit status keeps only 8 bits: cmd hands back the whole 32-bit exit code.
        command_line = " ".join(["kavrint.exe", *arguments])
        done = subprocess.run(["wine", "cmd", "/c", f"{command_line} & echo %ERRORLEVEL%"],
                              cwd=folder, env=run_env, capture_output=True, timeout=120)
        lines = done.stdout.decode("latin-1").replace("\r\n", "\n").splitlines()
        exit_code = int(lines[-1]) & 0xFFFFFFFF
        run = Run(exit_code=exit_code, stdout="\n".join(lines[:-1]), folder=folder)
        for path in glob.glob(os.path.join(folder, "kavrint_*.txt")):
            if os.path.isfile(path):
                with open(path, "rb") as report:
                    run.reports[os.path.basename(path)] = report.read()
        ini_path = os.path.join(folder, "kavrint.ini")
        if os.path.isfile(ini_path):
            with open(ini_path, "rb") as ini:
                run.settings = ini.read()
        return run
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def wine_registry(*arguments: str) -> None:
    """Runs Wine's reg.exe, e.g. wine_registry("add", key, "/v", name, ...)."""
    subprocess.run(["wine", "reg", *arguments], check=True, capture_output=True, timeout=60)
