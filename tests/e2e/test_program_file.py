import os
import subprocess
import unittest

# DLLs that every Windows installation ships; kavrint.exe may import nothing else.
WINDOWS_DLLS = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                "oleaut32.dll", "opengl32.dll", "shell32.dll", "user32.dll"}


class ProgramFile(unittest.TestCase):
    def headers(self):
        return subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.environ["KAVRINT_EXE"]],
                              check=True, capture_output=True, text=True).stdout

    def test_imports_only_dlls_that_ship_with_windows(self):
        imported = {line.split(":", 1)[1].strip().lower()
                    for line in self.headers().splitlines() if "DLL Name:" in line}
        self.assertTrue(imported)
        self.assertLessEqual(imported, WINDOWS_DLLS)

    def test_is_a_gui_program(self):
        self.assertRegex(self.headers(), r"Subsystem\s+00000002")

    def test_embeds_the_manifest(self):
        with open(os.environ["KAVRINT_EXE"], "rb") as program:
            content = program.read()
        self.assertIn(b'level="asInvoker" uiAccess="false"', content)
        self.assertIn(b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", content)


if __name__ == "__main__":
    unittest.main()
