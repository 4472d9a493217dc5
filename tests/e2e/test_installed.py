"""An installation as its users meet it: a C++ host through CMake's
find_package, the Python client with only the prefix's paths, the manual
page, and the system registry with a per-user one as the override."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import BUILD_DIR, EXAMPLES, PREFIX, ScratchDir, python_path

CONSUMER = """cmake_minimum_required(VERSION 3.20)
project(consumer CXX)
find_package(VlmSonometa2 REQUIRED)
add_executable(host host.cpp)
target_link_libraries(host PRIVATE VlmSonometa2::vlmplatform)
"""


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("VLM_REGISTRY", "VLM_PLATFORM_LIB", "PYTHONPATH", "XDG_DATA_HOME")}
    env.update(extra)
    return env


class Installed(ScratchDir):
    def test_a_cmake_consumer_builds_and_runs(self):
        src = os.path.join(self.dir, "consumer")
        os.mkdir(src)
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(CONSUMER)
        shutil.copy(os.path.join(EXAMPLES, "host.cpp"), src)
        build = os.path.join(self.dir, "b")
        subprocess.run(["cmake", "-S", src, "-B", build, "-DCMAKE_PREFIX_PATH=" + PREFIX], check=True,
                       capture_output=True)
        subprocess.run(["cmake", "--build", build], check=True, capture_output=True)
        p = subprocess.run([os.path.join(build, "host"), os.path.join(EXAMPLES, "demo.wav")], capture_output=True,
                           text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(p.stdout.startswith("status 0x00000000"), p.stdout)

    def test_python_finds_the_client_and_the_platform_library(self):
        code = ("import sonometa2; o = sonometa2.CreateObject('VlmSonometa2.Sonometa2'); "
                "o.GetAudioInformation(%r); print(o.Frequency, 'infoTitle' in dir(o))" % os.path.join(EXAMPLES, "demo.wav"))
        p = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True,
                           env=clean_env(PYTHONPATH=python_path(PREFIX), VLM_REGISTRY=os.environ["VLM_REGISTRY"]))
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout, "8000 True\n")

    def test_without_the_platform_library_the_import_says_what_to_do(self):
        package = os.path.join(self.dir, "alone", "sonometa2")
        shutil.copytree(os.path.join(os.path.dirname(EXAMPLES), "python", "sonometa2"), package)
        p = subprocess.run(["/usr/bin/python3", "-c", "import sonometa2"], capture_output=True, text=True,
                           env=clean_env(PYTHONPATH=os.path.dirname(package)))
        self.assertNotEqual(p.returncode, 0)
        self.assertIn("ImportError: sonometa2: cannot find the platform library", p.stderr)
        self.assertIn("VLM_PLATFORM_LIB", p.stderr)

    def test_the_manual_page_renders(self):
        page = os.path.join(PREFIX, "share", "man", "man1", "sonometa2.1")
        p = subprocess.run(["man", "-P", "cat", "-l", page], capture_output=True, text=True,
                           env=clean_env(MANWIDTH="100", LANG="C.UTF-8"))
        self.assertEqual(p.returncode, 0, p.stderr)
        for words in ("SONOMETA2(1)", "tag-version", "files-from", "EXIT STATUS", "milliseconds"):
            self.assertIn(words, p.stdout.replace("\u2010", "-"))

    def test_the_system_registry_and_the_per_user_override(self):
        prefix = os.path.join(self.dir, "prefix")
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        env = clean_env(HOME=home)
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True, capture_output=True,
                       env=env)
        self.assertTrue(os.path.exists(os.path.join(prefix, "var", "lib", "vlmsonometa2", "registry.reg")))
        self.assertFalse(os.path.exists(os.path.join(home, ".local")))
        command = os.path.join(prefix, "bin", "sonometa2")
        demo = os.path.join(EXAMPLES, "demo.wav")
        p = subprocess.run([command, "info", demo], capture_output=True, text=True, env=env)
        self.assertEqual(p.returncode, 0, p.stderr)
        # A per-user registry, once there, is the one read: here an empty one.
        user = os.path.join(home, ".local", "share", "vlmsonometa2")
        os.makedirs(user)
        open(os.path.join(user, "registry.reg"), "w").close()
        p = subprocess.run([command, "info", demo], capture_output=True, text=True, env=env)
        self.assertEqual(p.returncode, 1)
        self.assertIn("cannot create the component", p.stderr)
        p = subprocess.run([command, "info", demo], capture_output=True, text=True,
                           env=clean_env(HOME=home, XDG_DATA_HOME=os.path.join(self.dir, "nowhere")))
        self.assertEqual(p.returncode, 0, p.stderr)


if __name__ == "__main__":
    unittest.main()
