import glob
import os
import re
import shutil
import signal
import time
import unittest

from harness import finish, process_in, program_folder, report_files, run_kavrint, start

VERDICTS = ("\n*** Supported graphics card detected ! ***\n",
            "\n*** No supported graphics card detected ! ***\n")


class ReportTarget(unittest.TestCase):
    def test_no_argument_writes_the_report_file(self):
        run = run_kavrint()
        self.assertIn("create file", run.stdout)
        [name] = run.reports
        self.assertRegex(name, r"^kavrint_.+_\d{4}-\d{1,2}-\d{1,2}_\d{4}\.txt$")

        raw = run.report()
        self.assertNotIn(b"\n", raw.replace(b"\r\n", b""), "every line ends in CR LF")
        text = run.report_text()
        self.assertTrue(text.startswith("OpenGL and Vulkan test application version: 5.2\n\n"))
        self.assertTrue(any(verdict in text for verdict in VERDICTS))
        last = text.rstrip("\n").split("\n")[-1]
        match = re.fullmatch(r"return value: (0|0x[0-9a-f]+)", last)
        self.assertIsNotNone(match, last)
        self.assertEqual(int(match.group(1), 16), run.exit_code)
        self.assertTrue(text.endswith(VERDICTS[0] + last + "\n") or
                        text.endswith(VERDICTS[1] + last + "\n"))

    def test_one_argument_writes_no_file(self):
        run = run_kavrint(["quiet"])
        self.assertEqual(run.reports, {})
        self.assertNotIn("create file", run.stdout)

    def test_second_argument_with_minus_one_writes_the_file(self):
        run = run_kavrint(["x", "a-1b"])
        self.assertEqual(len(run.reports), 1)

    def test_a_folder_in_the_report_files_place_loses_the_report_only(self):
        plain = run_kavrint()
        [name] = plain.reports

        def block_with_folder(folder):
            # The name holds the minute: block this minute's name and the next one's.
            os.mkdir(os.path.join(folder, name))
            stamp = re.search(r"_(\d{4})\.txt$", name).group(1)
            hour, minute = int(stamp[:2]), int(stamp[2:])
            hour, minute = (hour + (minute + 1) // 60) % 24, (minute + 1) % 60
            os.mkdir(os.path.join(folder, name.replace(stamp + ".txt",
                                                       f"{hour:02d}{minute:02d}.txt")))

        blocked = run_kavrint(prepare=block_with_folder)
        self.assertEqual(blocked.reports, {})
        self.assertEqual(blocked.exit_code, plain.exit_code)


def mask_line(exit_code):
    return f"return value: {exit_code:#x}\n" if exit_code else "return value: 0\n"


class ReportFile(unittest.TestCase):
    def test_a_run_without_standard_handles_writes_the_same_report(self):
        plain = run_kavrint()
        launched = run_kavrint(without_standard_handles=True)
        self.assertTrue(plain.report_text().endswith(mask_line(plain.exit_code)))
        self.assertEqual(launched.report(), plain.report())
        self.assertEqual(launched.exit_code, plain.exit_code)
        self.assertIsNotNone(launched.settings)

    def test_a_second_run_in_the_same_minute_leaves_the_first_report_whole(self):
        # The first program's report is a little shorter, so that the second one's tail would
        # show behind it if both wrote the file.
        first_settings = "[kavrint]\nGL NV driver date=1\nGL AMD driver date=1\n"
        lone_first = run_kavrint(settings=first_settings)
        lone_second = run_kavrint()
        self.assertTrue(lone_first.report_text().endswith(mask_line(lone_first.exit_code)))
        self.assertLess(len(lone_first.report()), len(lone_second.report()))

        for _ in range(3):
            folder = program_folder(first_settings)
            try:
                shutil.copy(os.path.join(folder, "kavrint.exe"),
                            os.path.join(folder, "kavrint-b.exe"))
                held, first_code, second_code = self.second_run_beside_a_held_report(folder)
                reports = report_files(folder)
            finally:
                shutil.rmtree(folder, ignore_errors=True)
            # Retried when the first run had closed its report before it was paused, or when
            # the minute turned between the two starts, so that the names differ.
            if not held or len(reports) != 1:
                continue
            [report] = reports.values()
            self.assertEqual(report, lone_first.report())
            self.assertEqual(first_code, lone_first.exit_code)
            self.assertEqual(second_code, lone_second.exit_code)
            return
        self.fail("the second run never met the first run's open report")

    def second_run_beside_a_held_report(self, folder):
        """Pauses kavrint.exe once its report file exists and runs kavrint-b.exe to its end.

        Answers whether the report was still open at the pause, and both exit codes.
        """
        first = start(folder, "kavrint.exe")
        try:
            deadline = time.monotonic() + 60
            while True:
                self.assertLess(time.monotonic(), deadline, "no report file appeared")
                pid = process_in(folder, "kavrint.exe")
                names = glob.glob(os.path.join(folder, "kavrint_*.txt"))
                if pid is not None and names:
                    break
                time.sleep(0.01)
            os.kill(pid, signal.SIGSTOP)
            try:
                # The report is smaller than its stream's buffer: while the file is empty, the
                # first run has not closed it.
                held = os.path.getsize(names[0]) == 0
                second_code, _ = finish(start(folder, "kavrint-b.exe"))
            finally:
                os.kill(pid, signal.SIGCONT)
            first_code, _ = finish(first)
            return held, first_code, second_code
        finally:
            if first.poll() is None:
                first.kill()


if __name__ == "__main__":
    unittest.main()
