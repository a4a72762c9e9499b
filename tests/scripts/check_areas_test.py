#!/usr/bin/env python3
"""scripts/check-areas over a small tree of two areas, built for real with
the system compiler: clean it passes; a planted upward call or include
fails it."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "check-areas")
CXX = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++") or "clang++"


class TwoAreaTree:
    """Areas 'low' (app/src/low) and 'high' (app/src/high/part), in that
    order, each an archive lib<area>.a under build/<folder>."""

    def __init__(self, root):
        self.root = root
        self.write("cmake/PelTargets.cmake", "set(PEL_AREA_ORDER\n  low\n  high)\n")
        self.write("app/src/low/CMakeLists.txt", "pel_add_area(low)\n")
        self.write("app/src/high/part/CMakeLists.txt", "# the upper one\npel_add_area(high DEPS low)\n")
        self.write("app/src/low/low.h", "#pragma once\nint LowValue();\n")
        self.write("app/src/high/part/high.h", "#pragma once\nint HighValue();\n")
        self.low_source = '#include "low/low.h"\n#include <cstdlib>\nint LowValue() { return std::abs(-3); }\n'
        self.high_source = '#include "high/part/high.h"\n#include "low/low.h"\nint HighValue() { return LowValue() + 1; }\n'

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def build(self):
        self.write("app/src/low/low.cpp", self.low_source)
        self.write("app/src/high/part/high.cpp", self.high_source)
        for area, folder, name in (("low", "low", "low"), ("high", "high/part", "high")):
            out = os.path.join(self.root, "build", "app", "src", folder)
            os.makedirs(out, exist_ok=True)
            obj = os.path.join(out, name + ".o")
            subprocess.run([CXX, "-std=c++20", "-O2", "-c", "-I", os.path.join(self.root, "app", "src"),
                            os.path.join(self.root, "app", "src", folder, name + ".cpp"), "-o", obj], check=True)
            archive = os.path.join(out, f"lib{area}.a")
            if os.path.exists(archive):
                os.remove(archive)
            subprocess.run(["ar", "rcs", archive, obj], check=True)

    def check(self):
        run = subprocess.run([sys.executable, CHECK, os.path.join(self.root, "build"), "--source", self.root],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class CheckAreas(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="check-areas-")
        self.tree = TwoAreaTree(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_calls_and_includes_downward_pass(self):
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)
        self.assertIn("no upward reference", out)

    def test_a_planted_upward_call_fails(self):
        # Declared locally, so only the archive shows the call.
        self.tree.low_source += "int HighValue();\nint LowCallsUp() { return HighValue(); }\n"
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn("area low calls HighValue() of area high", out)

    def test_a_planted_upward_include_fails(self):
        self.tree.low_source = '#include "high/part/high.h"\n' + self.tree.low_source
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn('app/src/low/low.cpp:1: area low includes "high/part/high.h" of area high', out)

    def test_a_listed_known_reference_is_shown_and_does_not_fail(self):
        self.tree.low_source = '#include "high/part/high.h"\n' + self.tree.low_source
        self.tree.write("scripts/check-areas.known",
                        '# left for later\napp/src/low/low.cpp: area low includes "high/part/high.h" of area high, '
                        'which is above it\n')
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)
        self.assertIn("known: app/src/low/low.cpp:1:", out)

    def test_an_area_missing_from_the_order_fails(self):
        self.tree.write("app/src/low/extra/CMakeLists.txt", "pel_add_area(stray)\n")
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn("area stray (app/src/low/extra) is not in PEL_AREA_ORDER", out)

    def test_a_view_of_a_wide_door_over_forty_methods_fails(self):
        self.tree.build()
        for count, verdict in ((40, 0), (41, 1)):
            methods = "".join(f"    virtual int M{i}() const {{ return 0; }}\n" for i in range(count))
            self.tree.write("app/src/ui/gamestate/someview.h",
                            "#pragma once\n// virtual int Commented();\nclass SomeView {\npublic:\n"
                            "    virtual ~SomeView() = default;\n" + methods + "};\n")
            code, out = self.tree.check()
            self.assertEqual(code, verdict, out)
        self.assertIn("app/src/ui/gamestate/someview.h: 41 virtual methods, over 40", out)

    def test_a_caller_that_includes_a_doors_aggregate_fails(self):
        self.tree.write("app/src/ui/gamestateview.h", "#pragma once\n")
        self.tree.low_source = '#include "ui/gamestateview.h"\n' + self.tree.low_source
        self.tree.build()
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn('app/src/low/low.cpp:1: includes the aggregate "ui/gamestateview.h"', out)

    def test_a_build_folder_without_archives_is_a_usage_error(self):
        os.makedirs(os.path.join(self.dir, "empty"))
        run = subprocess.run([sys.executable, CHECK, os.path.join(self.dir, "empty"), "--source", self.dir],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 2, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
