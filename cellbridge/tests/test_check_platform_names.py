#!/usr/bin/env python3
"""The module-names check finds each planted fault, at its line, and nothing else."""
import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECK = HERE / "check_platform_names.py"
PLATFORM = HERE.parent.parent / "platform"


def run(module_dir):
    return subprocess.run([sys.executable, str(CHECK), str(module_dir), str(PLATFORM)],
                          capture_output=True, text=True)


class PlantedFaults(unittest.TestCase):
    def test_each_fault_is_reported_with_its_line(self):
        result = run(HERE / "planted")
        self.assertEqual(result.returncode, 1, result.stderr)
        prefix = str(HERE / "planted" / "app" / "Planted.cpp") + ":"
        self.assertEqual([line.replace(prefix, "") for line in result.stdout.splitlines()], [
            "3: a stand-in header (sim/): #include <sim/",
            "4: a POSIX header: #include <unistd.h>",
            "5: std::filesystem (the module handles Windows paths): #include <filesystem>",
            "9: a compiler extension of GCC: __attribute__",
            "10: a namespace of the stand-in platform: sim::",
            "11: a POSIX call: dlopen(",
            "12: std::filesystem (the module handles Windows paths): std::filesystem",
        ])

    def test_tests_of_the_module_are_not_scanned(self):
        # The planted source sits in a tests folder of the real module.
        result = run(HERE.parent)
        self.assertNotIn("Planted.cpp", result.stdout)


if __name__ == "__main__":
    unittest.main()
