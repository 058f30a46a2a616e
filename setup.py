"""Builds the compiled module of the Python package through the project's
CMake build, so that pip and CMake build it the same way (one list of
sources and flags, CMakeLists.txt). Everything comes from the system:
CMake, a C++20 compiler, pybind11 and GeographicLib; nothing is downloaded.

The module is built standalone (GLYPHLINE_PYTHON_STANDALONE): it carries the
library's code, so the installed package needs no libglyphline.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version of CMakeLists.txt's project(), the project's only copy."""
    text = (ROOT / "CMakeLists.txt").read_text()
    m = re.search(r"project\(\s*glyphline\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+)", text)
    if not m:
        raise RuntimeError("CMakeLists.txt: no project(glyphline VERSION x.y.z)")
    return m.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        cmake = shutil.which("cmake") or "cmake"
        subprocess.check_call([
            cmake, "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DGLYPHLINE_BUILD_TESTS=OFF",
            "-DGLYPHLINE_BUILD_PYTHON=ON",
            "-DGLYPHLINE_PYTHON_STANDALONE=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
        ])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.check_call([cmake, "--build", str(build), "--target", "glyphline_python", "-j", jobs])
        built = sorted((build / "python" / "glyphline").glob("_glyphline*.so"))
        if not built:
            raise RuntimeError(f"the CMake build left no compiled module in {build / 'python' / 'glyphline'}")
        dest = pathlib.Path(self.get_ext_fullpath(ext.name))
        dest.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], dest)


setup(
    version=project_version(),
    packages=["glyphline"],
    package_dir={"": "python"},
    package_data={"glyphline": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("glyphline._glyphline", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
