import os
import re
import unittest

from harness import run_kavrint

OPENING = "\n---------------------\nChecking Vulkan ...\n"

# lavapipe under Wine: one Cpu device of PCI vendor 0x10005 with a 2 GiB device-local heap. It
# misses a required feature; no adapter record has its vendor (Unknown), which no switch allows.
LAVAPIPE_SECTION = re.compile(
    re.escape(OPENING +
              "Preparing physical devices ...\n"
              "Enumerate 1 physical device...\n"
              "\nDevice name: ") + r"llvmpipe \(LLVM [0-9.]+, [0-9]+ bits\)" +
    re.escape("\nSupported Vulkan version: ") + r"1\.3\.[0-9]+" +
    re.escape("\nDevice type: Cpu\n"
              "Error ! Required device extensions not supported !\n"
              "Check driver version...\n"
              "error: Adapter info not found !\n"
              "Check memory...\n"
              "Heap 0 size: 2048 MB\n"
              "Memory less than 4GB\n"
              "error: The vendor is not supported\n\n"
              "* The device is NOT supported\n"
              "\nSupportedVendors: 0x2000 ( )\n"
              "\n* Vulkan is NOT supported !\n"))


def vulkan_section(text):
    start = text.index(OPENING)
    end = text.index("\n*** ", start)  # the run's verdict follows the Vulkan section
    return text[start:end]


class VulkanProbe(unittest.TestCase):
    def test_lavapipe_device_is_found_and_refused(self):
        run = run_kavrint()
        text = run.report_text()
        self.assertRegex(vulkan_section(text), "^" + LAVAPIPE_SECTION.pattern + "$")
        self.assertEqual(run.exit_code & 0x07003700, 0x2000, hex(run.exit_code))
        self.assertTrue(text.endswith(f"return value: {run.exit_code:#x}\n"))

    def test_without_the_vulkan_library_the_probe_stops_at_the_loader(self):
        overrides = os.environ.get("WINEDLLOVERRIDES", "")
        run = run_kavrint(env={"WINEDLLOVERRIDES": overrides + ";vulkan-1=d"})
        text = run.report_text()
        self.assertEqual(vulkan_section(text), OPENING + "error: invalid dynamic loader!\n")
        self.assertNotIn("* Vulkan is", text)
        self.assertEqual(run.exit_code & 0x07003700, 0, hex(run.exit_code))
        # The run goes on to its verdict, its mask and the settings file.
        self.assertIn("\n*** No supported graphics card detected ! ***\nreturn value: ", text)
        self.assertIsNotNone(run.settings)


if __name__ == "__main__":
    unittest.main()
