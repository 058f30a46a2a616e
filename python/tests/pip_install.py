"""Installs the package the way its README says, into a fresh virtual
environment, offline, and imports it from there.

    python3 pip_install.py WHEEL_DIR VERSION

The wheel is the one pip built from the sources during the build
(build_wheel.py: `pip wheel` runs the same build as `pip install .`); here
pip installs it into a venv that sees the system's packages (NumPy,
shapely, ...), with no index. The venv is made without its own copy of pip:
the system's pip, run by the venv's interpreter, installs into the venv.
"""

import glob
import os
import subprocess
import sys
import tempfile

wheel_dir, version = sys.argv[1], sys.argv[2]
wheels = glob.glob(os.path.join(wheel_dir, f"glyphline-{version}-*.whl"))
if len(wheels) != 1:
    sys.exit(f"expected one glyphline-{version} wheel in {wheel_dir}, found {wheels}")
with tempfile.TemporaryDirectory(prefix="glyphline-pip-") as tmp:
    venv = os.path.join(tmp, "v")
    subprocess.check_call([sys.executable, "-m", "venv", "--without-pip", "--system-site-packages", venv])
    py = os.path.join(venv, "bin", "python")
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    subprocess.check_call([py, "-m", "pip", "install", "-q", "--no-deps", wheels[0]], env=env, cwd=tmp)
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
