"""Builds the package's wheel the way `pip install .` does, offline.

    python3 build_wheel.py SOURCE_ROOT OUT_DIR

The source tree is copied first (without build trees or version control),
so that the build writes nothing into the checkout; pip then builds the
wheel with the system's setuptools and CMake (setup.py), no index, no build
isolation. The wheel lands in OUT_DIR, replacing any older one there.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

root, out = sys.argv[1], os.path.abspath(sys.argv[2])
os.makedirs(out, exist_ok=True)
for old in glob.glob(os.path.join(out, "glyphline-*.whl")):
    os.remove(old)
with tempfile.TemporaryDirectory(prefix="glyphline-wheel-") as tmp:
    src = os.path.join(tmp, "src")
    shutil.copytree(root, src, ignore=shutil.ignore_patterns("build", ".git", "__pycache__", "*.egg-info", "node_modules"))
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    subprocess.check_call([sys.executable, "-m", "pip", "wheel", "-q", "--no-build-isolation", "--no-deps",
                           "-w", out, src], env=env, cwd=tmp)
wheels = glob.glob(os.path.join(out, "glyphline-*.whl"))
if len(wheels) != 1:
    sys.exit(f"pip left {len(wheels)} glyphline wheels in {out}")
print("built", wheels[0])
