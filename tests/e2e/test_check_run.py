import os
import re
import unittest

from harness import run_kavrint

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


if __name__ == "__main__":
    unittest.main()
