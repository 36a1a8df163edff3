import unittest

from harness import run_kavrint


class AdapterListing(unittest.TestCase):
    def test_wine_controller_drives_no_display_device(self):
        # Wine's one controller (NVIDIA GeForce GTX 470) is read without an error line (any would
        # stand before the count), but Wine's only display device has the id
        # PCI\VEN_0000&DEV_0000..., which lies in no controller's id.
        text = run_kavrint().report_text()
        self.assertIn("Adapters test ...\n\n0 active video adapters were found.\n", text)
        self.assertNotIn("caption: ", text)


if __name__ == "__main__":
    unittest.main()
