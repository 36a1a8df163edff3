import re
import unittest

from harness import run_kavrint, wine_registry

DIRECT3D = r"HKCU\Software\Wine\Direct3D"
# The OpenGL side of the mask: its pass, driver and switchable bits and the memory flags, the
# Microsoft one included. Mesa's lavapipe device has no vendor of its own, so the Vulkan side sets
# none of these.
OPENGL_BITS = 0x0F00003F
NVIDIA = {"force_gl_vendor": "NVIDIA Corporation", "force_gl_renderer": "NVIDIA GeForce GTX 470"}
LOWER_MINIMUMS = "[kavrint]\nGL NV driver date=20220101\nGL AMD driver date=20220101\n"
REFUSED = "\nerror: The vendor is not supported !\n\n* OpenGL is NOT supported !\n"


def driver_lines(caption, required, verdict):
    """The driver-check lines of Wine's one video controller, whose driver date is 20220118."""
    return re.compile(
        re.escape(f"\nChecking driver date...\nCheck {caption} (") + r"pci\\ven_[^)]*\) \n"
        + r"driver version: \d+\.\d+\.\d+\.\d+\n"
        + re.escape(f"Checking driver date 20220118 (required {required})...{verdict}\n"))


class OpenGLProbe(unittest.TestCase):
    def test_nvidia_driver_date_fails_at_the_default_minimum(self):
        run = run_kavrint(env=NVIDIA)
        text = run.report_text()
        self.assertIn("Memory size on nvidia geforce gtx 470 is : 4095 MB or more\n"
                      "\nChecking OpenGL... \n"
                      "GL Vendor : NVIDIA Corporation\n"
                      "GL Renderer : NVIDIA GeForce GTX 470\n"
                      "GL Version : 4.5 (Compatibility Profile) Mesa 22.3.6\n"
                      "GLSL version: 4.50\n", text)
        self.assertRegex(text, driver_lines("nvidia geforce gtx 470", 20240101, "Failed !"))
        self.assertIn("Failed !\n\n* OpenGL is NOT supported !\n", text)
        self.assertEqual(run.exit_code & OPENGL_BITS, 0x10)

    def test_nvidia_passes_with_a_lower_minimum(self):
        run = run_kavrint(env=NVIDIA, settings=LOWER_MINIMUMS)
        text = run.report_text()
        self.assertRegex(text, driver_lines("nvidia geforce gtx 470", 20220101, "OK"))
        self.assertIn("OK\n\n* OpenGL is supported\n", text)
        self.assertIn("\n*** Supported graphics card detected ! ***\n", text)
        self.assertEqual(run.exit_code & OPENGL_BITS, 0x1)

    def test_amd_with_3072_mb_is_low_on_memory(self):
        wine_registry("add", DIRECT3D, "/v", "VideoPciVendorID", "/t", "REG_DWORD", "/d", "4098",
                      "/f")
        self.addCleanup(wine_registry, "delete", DIRECT3D, "/v", "VideoPciVendorID", "/f")
        wine_registry("add", DIRECT3D, "/v", "VideoMemorySize", "/t", "REG_SZ", "/d", "3072",
                      "/f")
        self.addCleanup(wine_registry, "delete", DIRECT3D, "/v", "VideoMemorySize", "/f")
        env = {"force_gl_vendor": "ATI Technologies Inc."}

        failed = run_kavrint(env=env)
        text = failed.report_text()
        match = re.search(r"Memory size on (amd [^\n]*|[^\n]*radeon[^\n]*) is : 3072 MB\n"
                          r"Warning! The memory is less than 4 GB !\n"
                          r"\nChecking OpenGL... \nGL Vendor : ATI Technologies Inc.\n", text)
        self.assertIsNotNone(match, text)
        self.assertRegex(text, driver_lines(match.group(1), 20240101, "Failed !"))
        self.assertEqual(failed.exit_code & OPENGL_BITS, 0x02000010)

        passed = run_kavrint(env=env, settings=LOWER_MINIMUMS)
        self.assertIn("OK\n\n* OpenGL is supported\n", passed.report_text())
        self.assertEqual(passed.exit_code & OPENGL_BITS, 0x02000002)

    def test_version_4_1_is_refused_before_the_driver_check(self):
        run = run_kavrint(env={**NVIDIA, "MESA_GL_VERSION_OVERRIDE": "4.1COMPAT"})
        text = run.report_text()
        self.assertIn("GL Version : 4.1 (Compatibility Profile) Mesa 22.3.6\n"
                      "\nerror: OpenGL version 4.5 is required !\n"
                      "\n* OpenGL is NOT supported !\n", text)
        self.assertNotIn("GLSL version", text)
        self.assertNotIn("Checking driver date", text)
        self.assertEqual(run.exit_code & OPENGL_BITS, 0)

    def test_microsoft_vendor_is_refused(self):
        run = run_kavrint(env={"force_gl_vendor": "Microsoft Corporation"})
        text = run.report_text()
        # Wine lists no Microsoft controller: no memory line, then the refusal.
        self.assertRegex(text, r" active video adapters were found\.\n(caption: [^\n]*\n)*"
                               r"\nChecking OpenGL\.\.\. \nGL Vendor : Microsoft Corporation\n")
        self.assertIn("GL Version : 4.5 (Compatibility Profile) Mesa 22.3.6\n" + REFUSED, text)
        self.assertEqual(run.exit_code & OPENGL_BITS, 0)

    def test_mesas_own_vendor_is_refused(self):
        run = run_kavrint()
        text = run.report_text()
        self.assertRegex(text, r"GL Vendor : Mesa/X\.org\nGL Renderer : llvmpipe \([^\n]*\)\n"
                               r"GL Version : 4\.5 \(Compatibility Profile\) Mesa 22\.3\.6\n"
                               + re.escape(REFUSED))
        self.assertEqual(run.exit_code & OPENGL_BITS, 0)

    def test_without_a_display_no_window_is_made(self):
        run = run_kavrint(unset=["DISPLAY"])
        text = run.report_text()
        self.assertIn("error : Can't create window !\n", text)
        self.assertNotIn("Checking OpenGL", text)
        self.assertNotIn("OpenGL is", text)
        self.assertEqual(run.exit_code & OPENGL_BITS, 0)


if __name__ == "__main__":
    unittest.main()
