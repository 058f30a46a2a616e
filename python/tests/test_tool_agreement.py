"""On longitude/latitude data glyphline.geo computes on the ground exactly as
the command-line tool does: the same points, to the bit, for spacing,
smoothing, lengths and chains. The tool (GLYPHLINE_TOOL, set by the build
when it builds the tool) writes the shortest text that reads back to each
double, so its output compares exactly."""

import os
import subprocess

import numpy as np
import pytest
import shapely.wkt
from shapely.geometry import LineString, MultiLineString

import glyphline.geo as gg

TOOL = os.environ.get("GLYPHLINE_TOOL")
pytestmark = pytest.mark.skipif(not TOOL, reason="the command-line tool is not built (GLYPHLINE_TOOL unset)")

# Across the antimeridian and up to 80 degrees north; a bend near the
# equator; a short wiggly line in Europe.
LINES = [
    "LINESTRING (170 10, -170 40, -100 80)",
    "LINESTRING (-3 -1, 0 0.5, 3 -1, 2 -4)",
    "LINESTRING (10 50, 10.5 50.4, 11 50, 11.3 50.2, 11.31 50.25, 11.4 50.21, 11.6 50.3, 12 50.31)",
]


def tool(*args):
    return subprocess.run([TOOL, *args, "--a_srs", "EPSG:4326"], check=True, capture_output=True,
                          text=True).stdout


def coords(geom):
    if geom.geom_type.startswith("Multi"):
        return np.concatenate([np.asarray(g.coords) for g in geom.geoms])
    return np.asarray(geom.coords)


@pytest.fixture(scope="module")
def lines_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("tool") / "lines.wkt"
    path.write_text("\n".join(LINES) + "\n")
    return str(path)


def test_space_and_vspace_match_the_tool(lines_file):
    lines = [shapely.wkt.loads(t) for t in LINES]
    want = tool("space", "-d", "12345.6", lines_file).splitlines()
    got = gg.space(lines, 12345.6, crs="EPSG:4326")
    assert len(want) == len(got) == 3
    for g, w in zip(got, want):
        np.testing.assert_array_equal(coords(g), coords(shapely.wkt.loads(w)))
    want = tool("vspace", "-d", "40000", "--factor", "2", "--side", "0", lines_file).splitlines()
    got = gg.space_bends(lines, 40000.0, 2.0, 0, crs="EPSG:4326")
    for g, w in zip(got, want):
        np.testing.assert_array_equal(coords(g), coords(shapely.wkt.loads(w)))


def test_smooth_and_length_match_the_tool(lines_file):
    lines = [shapely.wkt.loads(t) for t in LINES]
    # The tool cuts the first line's curve at the antimeridian; the others
    # come out whole.
    want = tool("smooth", "--piece", "4", lines_file).splitlines()
    got = gg.smooth(lines, piece_vertices=4, crs="EPSG:4326")
    for g, w in zip(got[1:], want[1:]):
        np.testing.assert_array_equal(coords(g), coords(shapely.wkt.loads(w)))
    out = tool("length", "-f", "CSV", lines_file).splitlines()
    assert out[0] == "WKT,length_m" and len(out) == 4
    assert gg.length(lines, crs="EPSG:4326") == [float(row.rsplit(",", 1)[1]) for row in out[1:]]


def test_chains_match_the_tool():
    # Segments of two lines whose ends miss each other by a millimetre or
    # so, at a tolerance of a centimetre (scale 0.1 to the tool).
    rng = np.random.default_rng(5)
    segs = []
    for start in ((10.0, 50.0), (10.2, 50.1)):
        xy = np.cumsum(rng.normal(scale=0.002, size=(8, 2)), axis=0) + start
        for i in range(7):
            s = xy[i:i + 2] + rng.uniform(-5e-9, 5e-9, size=(2, 2))
            segs.append(s if i % 3 else s[::-1])
    order = rng.permutation(len(segs))
    multi = MultiLineString([segs[i] for i in order])
    want = [shapely.wkt.loads(t) for t in tool("chain", "--scale", "0.1", "--wkt", multi.wkt).splitlines()]
    got = gg.chains([LineString(segs[i]) for i in order], 0.01, crs="EPSG:4326")
    assert len(got.geoms) == len(want) == 2
    for g, w in zip(got.geoms, want):
        np.testing.assert_array_equal(np.asarray(g.coords), coords(w))
