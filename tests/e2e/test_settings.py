import configparser
import os
import unittest

from harness import run_kavrint

DEFAULT_BLOCK = (
    "Reading config file...\n"
    "version = 4\n"
    "Allow GL NVIDIA = 1\n"
    "Allow GL AMD = 1\n"
    "Allow GL Intel = 1\n"
    "Allow VK NVIDIA = 1\n"
    "Allow VK AMD = 1\n"
    "Allow VK Intel = 1\n"
    "GL NV driver date = 20240101\n"
    "GL AMD driver date = 20240101\n"
    "GL Intel driver date = 20240101\n"
    "VK NV driver date = 20250101\n"
    "VK AMD driver date = 20250101\n"
    "VK Intel driver date = 20260824\n"
    "\n")

DEFAULTS = {
    "version": "4", "Allow GL NVIDIA": "1", "Allow GL AMD": "1", "Allow GL Intel": "1",
    "Allow VK NVIDIA": "1", "Allow VK AMD": "1", "Allow VK Intel": "1",
    "GL NV driver date": "20240101", "GL AMD driver date": "20240101",
    "GL Intel driver date": "20240101", "VK NV driver date": "20250101",
    "VK AMD driver date": "20250101", "VK Intel driver date": "20260824",
}

BANNER = "OpenGL and Vulkan test application version: 5.2\n\n"


def parse(run):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # the keys keep their capitals
    ini.read_string(run.settings_text())
    return ini


class SettingsFile(unittest.TestCase):
    def test_without_a_file_the_defaults_are_read_and_written(self):
        run = run_kavrint()
        self.assertTrue(run.report_text().startswith(BANNER + DEFAULT_BLOCK + "Adapters test"))
        self.assertEqual(dict(parse(run)["kavrint"]), DEFAULTS)

    def test_a_file_of_our_own_is_read_and_rewritten(self):
        run = run_kavrint(settings="[kavrint]\nversion=+4\nAllow GL NVIDIA=0 no\n"
                                   "GL NV driver date=abc\nVK AMD driver date=-5\n"
                                   "Comment=mine\n[extra]\nnote=kept\n")
        text = run.report_text()
        self.assertIn(BANNER + "Reading config file...\nversion = +4\nAllow GL NVIDIA = 0 no\n",
                      text)
        self.assertIn("GL NV driver date = abc\n", text)
        self.assertIn("VK AMD driver date = -5\n", text)

        ini = parse(run)
        expected = dict(DEFAULTS, **{"Allow GL NVIDIA": "0", "GL NV driver date": "0",
                                     "VK AMD driver date": "-5", "Comment": "mine"})
        self.assertEqual(dict(ini["kavrint"]), expected)
        self.assertEqual(ini["extra"]["note"], "kept")

    def test_another_version_is_replaced_by_the_defaults(self):
        run = run_kavrint(settings="[kavrint]\nversion=5\nAllow GL AMD=0\n[extra]\nnote=gone\n")
        self.assertIn(BANNER + "Reading config file...\nversion = 5\n"
                      "Wrong version, expected: 4, current version is 5 \n\nAdapters test",
                      run.report_text())
        ini = parse(run)
        self.assertEqual(ini.sections(), ["kavrint"])
        self.assertEqual(dict(ini["kavrint"]), DEFAULTS)

    def test_a_settings_path_that_cannot_be_written_changes_nothing_else(self):
        plain = run_kavrint()
        blocked = run_kavrint(prepare=lambda folder: os.mkdir(os.path.join(folder, "kavrint.ini")))
        self.assertIsNone(blocked.settings)
        self.assertEqual(blocked.report_text(), plain.report_text())
        self.assertEqual(blocked.exit_code, plain.exit_code)


if __name__ == "__main__":
    unittest.main()
