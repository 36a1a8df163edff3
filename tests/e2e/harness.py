"""Runs the real kavrint.exe under Wine in a fresh temporary folder.

The Wine prefix, the wineserver and the Xvfb display come from scripts/wine_env.sh, which the
test command starts once for the whole run. KAVRINT_EXE names the built program,
KAVRINT_LAUNCHER the program that starts it without standard handles.
"""

import glob
import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple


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
                settings: Optional[str] = None, prepare=None, unset=(),
                without_standard_handles: bool = False) -> Run:
    """Copies kavrint.exe into a new folder, runs it there and collects what it leaves.

    settings: the text of a settings file to place beside the executable first.
    prepare: called with the folder before the run, to arrange files of the test's own.
    unset: names of environment variables to remove for the run (DISPLAY, say).
    without_standard_handles: start it with no standard handles, as the shell starts it.
    """
    folder = program_folder(settings)
    try:
        if prepare is not None:
            prepare(folder)
        command_line = " ".join(["kavrint.exe", *arguments])
        if without_standard_handles:
            shutil.copy(os.environ["KAVRINT_LAUNCHER"], os.path.join(folder, "launcher.exe"))
            command_line = "launcher.exe " + command_line
        exit_code, stdout = finish(start(folder, command_line, env, unset))
        return collect(folder, exit_code, stdout)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def program_folder(settings: Optional[str] = None) -> str:
    """A new folder holding kavrint.exe, and kavrint.ini with `settings` when they are given."""
    folder = tempfile.mkdtemp(prefix="kavrint-e2e-")
    shutil.copy(os.environ["KAVRINT_EXE"], os.path.join(folder, "kavrint.exe"))
    if settings is not None:
        with open(os.path.join(folder, "kavrint.ini"), "w", newline="\r\n") as ini:
            ini.write(settings)
    return folder


def start(folder: str, command_line: str, env: Optional[Dict[str, str]] = None,
          unset=()) -> subprocess.Popen:
    """Starts a command line in the folder under Wine; finish() gives its exit code."""
    run_env = dict(os.environ)
    for name in unset:
        run_env.pop(name, None)
    run_env.update(env or {})
    # A unix exit status keeps only 8 bits: cmd hands back the whole 32-bit exit code.
    return subprocess.Popen(["wine", "cmd", "/c", f"{command_line} & echo %ERRORLEVEL%"],
                            cwd=folder, env=run_env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def finish(process: subprocess.Popen) -> Tuple[int, str]:
    """Waits for a started command line: its 32-bit exit code and what it printed before."""
    try:
        stdout, _ = process.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        raise
    lines = stdout.decode("latin-1").replace("\r\n", "\n").splitlines()
    return int(lines[-1]) & 0xFFFFFFFF, "\n".join(lines[:-1])


def process_in(folder: str, program: str) -> Optional[int]:
    """The unix pid of the Wine process of `program` started in `folder`, if it is running."""
    folder = os.path.realpath(folder)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                name = cmdline.read().split(b"\0")[0].decode("latin-1")
            cwd = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue
        if cwd == folder and name == program:
            return int(entry)
    return None


def report_files(folder: str) -> Dict[str, bytes]:
    reports = {}
    for path in glob.glob(os.path.join(folder, "kavrint_*.txt")):
        if os.path.isfile(path):
            with open(path, "rb") as report:
                reports[os.path.basename(path)] = report.read()
    return reports


def collect(folder: str, exit_code: int, stdout: str) -> Run:
    run = Run(exit_code=exit_code, stdout=stdout, folder=folder, reports=report_files(folder))
    ini_path = os.path.join(folder, "kavrint.ini")
    if os.path.isfile(ini_path):
        with open(ini_path, "rb") as ini:
            run.settings = ini.read()
    return run


def wine_registry(*arguments: str) -> None:
    """Runs Wine's reg.exe, e.g. wine_registry("add", key, "/v", name, ...)."""
    subprocess.run(["wine", "reg", *arguments], check=True, capture_output=True, timeout=60)
