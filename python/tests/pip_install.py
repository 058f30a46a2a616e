"""Installs the package the way its README says, into a fresh virtual
environment, offline, and imports it from there.

    python3 pip_install.py SOURCE_ROOT VERSION

The source tree is copied first (without build trees or version control),
so the build writes nothing into the checkout. The venv sees the system's
packages (NumPy, shapely, ...), and pip is told to use no index: it builds
with the system's setuptools and CMake only.
"""

import os
import shutil
import subprocess
import sys
import tempfile

root, version = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory(prefix="glyphline-pip-") as tmp:
    src = os.path.join(tmp, "src")
    shutil.copytree(root, src, ignore=shutil.ignore_patterns("build", ".git", "__pycache__", "*.egg-info"))
    venv = os.path.join(tmp, "v")
    subprocess.check_call([sys.executable, "-m", "venv", "--system-site-packages", venv])
    py = os.path.join(venv, "bin", "python")
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    subprocess.check_call([os.path.join(venv, "bin", "pip"), "install", "-q", "--no-build-isolation", src],
                          env=env, cwd=tmp)
    check = (
        "import importlib.metadata, sys, glyphline, glyphline.geo\n"
        "from shapely.geometry import LineString\n"
        "assert glyphline.__file__.startswith(sys.argv[1]), glyphline.__file__\n"
        "assert glyphline.__version__ == sys.argv[2], glyphline.__version__\n"
        "assert importlib.metadata.version('glyphline') == sys.argv[2]\n"
        "import os; d = os.path.dirname(glyphline.__file__)\n"
        "assert all(os.path.exists(os.path.join(d, f)) for f in ('py.typed', '__init__.pyi', 'geo.pyi'))\n"
        "assert glyphline.geo.length(LineString([(0, 0), (3, 4)])) == 5.0\n"
        "print('installed', glyphline.__version__, 'at', d)\n"
    )
    subprocess.check_call([py, "-c", check, venv, version], env=env, cwd=tmp)
