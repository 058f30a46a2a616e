"""The provider through QGIS's command-line runner, as a user scripts it:
plugin enabled in a throwaway profile, qgis_process.bin run glyphline:..."""

import json
import os
import shutil
import subprocess
import sys

import pytest

QGIS_PROCESS = shutil.which("qgis_process.bin") or "/usr/bin/qgis_process.bin"
if not os.path.exists(QGIS_PROCESS):
    print("skipped: /usr/bin/qgis_process.bin not found; install qgis")
    sys.exit(77)


@pytest.fixture(scope="module")
def env(tmp_path_factory):
    home = tmp_path_factory.mktemp("home")
    runtime = tmp_path_factory.mktemp("runtime")
    os.chmod(runtime, 0o700)
    e = dict(os.environ)
    e.update(
        HOME=str(home),
        XDG_RUNTIME_DIR=str(runtime),
        QGIS_CUSTOM_CONFIG_PATH=str(tmp_path_factory.mktemp("config")),
        QGIS_PLUGINPATH=os.environ["GLYPHLINE_QGIS_PLUGINS"],
        QT_QPA_PLATFORM="offscreen",
    )
    # The plugin enabled in the throwaway profile, as `qgis_process.bin
    # plugins enable glyphline_qgis` leaves it (one start of QGIS less).
    ini = os.path.join(e["QGIS_CUSTOM_CONFIG_PATH"], "profiles", "default", "QGIS", "QGIS3.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "w") as f:
        f.write("[PythonPlugins]\nglyphline_qgis=true\n")
    return e


def qgis_process(env, *args):
    r = subprocess.run([QGIS_PROCESS, *args], env=env, capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, f"qgis_process {' '.join(args)}:\n{r.stdout}\n{r.stderr}"
    return r.stdout


def test_smooth_through_the_runner_gives_the_package_result(env, tmp_path):
    import glyphline.geo as gg
    from osgeo import ogr

    from conftest import read_layer

    src = os.path.join(os.environ["GLYPHLINE_EXAMPLES"], "contours.gpkg")
    out = tmp_path / "smooth.gpkg"
    text = qgis_process(env, "run", "glyphline:smooth", "--json", "--", f"INPUT={src}", "PIECE_VERTICES=6",
                        "CARRY=1", "STEPS=19", f"OUTPUT={out}")
    result = json.loads(text[text.index("{"):])
    assert result["results"]["OUTPUT"] == str(out)

    rows, crs = read_layer(out)
    assert crs == ("EPSG", "25832")
    ds = ogr.Open(src)
    import shapely.wkb

    inputs = [shapely.wkb.loads(bytes(f.GetGeometryRef().ExportToIsoWkb())) for f in ds.GetLayer(0)]
    assert len(rows) == len(inputs)
    expected = gg.smooth(inputs, 6, 1, 19)
    for (attrs, got), want in zip(rows, expected):
        assert got.equals_exact(want, 0.0)
        assert attrs["points"] == len(want.coords)
