"""The provider through QGIS's command-line runner, as a user scripts it:
the plugin enabled in a throwaway profile, then
qgis_process.bin run glyphline:<algorithm> -- NAME=VALUE ...
One test per algorithm; ctest runs each as a case of its own (-k)."""

import json
import os
import shutil
import subprocess
import sys

import pytest
from conftest import make_layer, read_layer

QGIS_PROCESS = shutil.which("qgis_process.bin") or "/usr/bin/qgis_process.bin"
if not os.path.exists(QGIS_PROCESS):
    print("skipped: /usr/bin/qgis_process.bin not found; install qgis")
    sys.exit(77)

CONTOURS = os.path.join(os.environ.get("GLYPHLINE_EXAMPLES", ""), "contours.gpkg")
UTM = "EPSG:25832"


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


def qgis_run(env, algorithm, **params):
    args = [QGIS_PROCESS, "run", f"glyphline:{algorithm}", "--json", "--"]
    args += [f"{k}={v}" for k, v in params.items()]
    r = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, f"{' '.join(args)}:\n{r.stdout}\n{r.stderr}"
    return json.loads(r.stdout[r.stdout.index("{"):])["results"]


def contour_lines(path=CONTOURS):
    rows, _ = read_layer(path)
    return [g for _, g in rows]


@pytest.fixture
def contours_lonlat(tmp_path):
    """The contours in longitude and latitude: computed in metres on the ground."""
    path = tmp_path / "contours_4326.gpkg"
    subprocess.run(["ogr2ogr", "-t_srs", "EPSG:4326", str(path), CONTOURS], check=True)
    return path


def test_smooth(env, tmp_path):
    import glyphline.geo as gg

    out = tmp_path / "smooth.gpkg"
    res = qgis_run(env, "smooth", INPUT=CONTOURS, PIECE_VERTICES=6, CARRY=1, STEPS=19, OUTPUT=out)
    assert res["OUTPUT"] == str(out)
    rows, crs = read_layer(out)
    assert crs == ("EPSG", "25832")
    lines = contour_lines()
    assert len(rows) == len(lines) == 26
    for (attrs, got), line in zip(rows, lines):
        want, stats = gg.smooth_with_stats(line, 6, 1, 19, crs=UTM)
        assert got.equals_exact(want, 0.0) and attrs["points"] == stats.points


def test_chain(env, tmp_path, contours_lonlat):
    import glyphline.geo as gg

    out = tmp_path / "chains.gpkg"
    res = qgis_run(env, "chain", INPUT=contours_lonlat, TOLERANCE=0.5, JUNCTIONS=1, OUTPUT=out)
    found, _ = gg.chain_lines(contour_lines(contours_lonlat), 0.5, crs="EPSG:4326", junctions="stop")
    rows, _ = read_layer(out)
    assert [g.wkb for _, g in rows] == [c.line.wkb for c in found]
    assert res["RINGS"] == sum(c.closed for c in found) and res["LINES"] == len(found) - res["RINGS"]


def test_points(env, tmp_path, contours_lonlat):
    import glyphline.geo as gg

    out = tmp_path / "points.gpkg"
    qgis_run(env, "points", INPUT=contours_lonlat, METHOD=1, SPACING=60, FACTOR=1, SIDE=0, OUTPUT=out)
    rows, crs = read_layer(out)
    assert crs == ("EPSG", "4326")
    want = [r for line in contour_lines(contours_lonlat)
            for r in gg.points_along(line, 60.0, bends=True, side=0, crs="EPSG:4326").tolist()]
    assert [(g.x, g.y, a["distance"], a["bearing"]) for a, g in rows] == [(r[0], r[1], r[4], r[5]) for r in want]


def test_crossings(env, tmp_path):
    import glyphline.geo as gg
    from shapely.geometry import LineString

    road = LineString([(432000, 5512000), (433200, 5512900)])
    overlay = make_layer(tmp_path / "road.gpkg", [((), road)], UTM)
    out = tmp_path / "crossings.gpkg"
    qgis_run(env, "crossings", INPUT=CONTOURS, OVERLAY=overlay, OUTPUT=out)
    rows, _ = read_layer(out)
    want = gg.crossings(contour_lines(), [road], crs=UTM).tolist()
    assert len(rows) == len(want) > 5
    assert [(a["input_fid"], a["input_seg"], g.x, g.y) for a, g in rows] == [(w[0] + 1, w[2], w[7], w[8]) for w in want]


@pytest.fixture
def paris(tmp_path):
    from osgeo import ogr
    from shapely.geometry import Point

    return make_layer(tmp_path / "paris.gpkg", [((-74.006, 40.7128), Point(2.3522, 48.8566))], "EPSG:4326",
                      kind="Point", fields=(("lon2", ogr.OFTReal), ("lat2", ogr.OFTReal)))


def test_course(env, tmp_path, paris):
    import glyphline.geo as gg

    out = tmp_path / "course.gpkg"
    qgis_run(env, "course", INPUT=paris, TARGET_LON='"lon2"', TARGET_LAT='"lat2"', OUTPUT=out)
    (attrs, _), = read_layer(out)[0]
    assert attrs["course"] == gg.course(2.3522, 48.8566, -74.006, 40.7128)


def test_destination(env, tmp_path, paris):
    import glyphline.geo as gg

    out = tmp_path / "destination.gpkg"
    qgis_run(env, "destination", INPUT=paris, COURSE="90", DISTANCE="100000", OUTPUT=out)
    (attrs, point), = read_layer(out)[0]
    lon, lat = gg.destination(2.3522, 48.8566, 90.0, 100000.0)
    assert (attrs["dest_lon"], attrs["dest_lat"]) == (lon, lat) == (point.x, point.y)
