"""Chain segments through processing.run: digitised-looking loose segments
of the example contours, shuffled and half of them turned, on a projected
and a geographic layer."""

import random

import pytest
from conftest import layer_crs, make_layer, read_layer, run
from osgeo import ogr
from shapely.geometry import LineString


def _loose_segments(path, tmp_path, name, lines=None):
    rows, _ = read_layer(path)
    rows = rows[:lines]
    segs = []
    for _, g in rows:
        c = list(g.coords)
        segs += [(c[i], c[i + 1]) for i in range(len(c) - 1)]
    rng = random.Random(7)
    rng.shuffle(segs)
    feats = [((i,), LineString(s[::-1] if i % 2 else s)) for i, s in enumerate(segs)]
    crs = "EPSG:25832" if "4326" not in name else "EPSG:4326"
    return make_layer(tmp_path / f"{name}.gpkg", feats, crs, fields=(("seg", ogr.OFTInteger),)), feats


# All 26 contours on the projected layer; the first ten on the geographic
# one, whose tolerance in metres on the ground takes longer to apply.
@pytest.mark.parametrize("kind, tolerance, lines", [("projected", 0.001, 26), ("segs_4326", 0.001, 10)])
def test_chains_are_the_package_chains_with_every_segment_once(qgis_app, tmp_path, request, kind, tolerance, lines):
    import glyphline.geo as gg

    base = request.getfixturevalue("contours_projected" if kind == "projected" else "contours_geographic")
    path, feats = _loose_segments(base, tmp_path, kind, lines)
    out = tmp_path / "chains.gpkg"
    res = run("chain", {"INPUT": str(path), "TOLERANCE": tolerance, "JUNCTIONS": 0, "DROP_ZERO_LENGTH": False,
                        "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    want, dropped = gg.chain_lines([g for _, g in feats], tolerance, crs=layer_crs(path))
    assert len(rows) == len(want)
    # The contours come back: as many lines and rings as went in.
    assert len(rows) == lines
    assert res["RINGS"] == sum(c.closed for c in want) and res["LINES"] == lines - res["RINGS"]
    assert res["DROPPED"] == 0 and len(dropped) == 0
    seen = []
    for (attrs, geom), w in zip(rows, want):
        assert geom.equals_exact(w.line, 0.0)
        assert attrs["closed"] == w.closed and attrs["segments"] == len(w.segments)
        # GeoPackage feature ids start at 1, in the order the segments were written.
        sources = [int(s) for s in attrs["sources"].split(",")]
        assert sources == [int(s) + 1 for s in w.sources]
        seen += sources
    assert sorted(seen) == list(range(1, len(feats) + 1))


def test_junction_modes_and_dropped_segments(qgis_app, tmp_path):
    """A T junction: carried through, it is two lines; stopped, three. A
    segment shorter than the tolerance is dropped only when asked."""
    feats = [((0,), LineString([(0, 0), (10, 0)])), ((1,), LineString([(10, 0), (20, 0)])),
             ((2,), LineString([(10, 0), (10, 10)])), ((3,), LineString([(30, 30), (30, 30.0001)]))]
    path = make_layer(tmp_path / "t.gpkg", feats, "EPSG:32633", fields=(("n", ogr.OFTInteger),))
    counts = {}
    for mode, drop in ((0, False), (1, False), (1, True)):
        out = tmp_path / f"t{mode}{drop}.gpkg"
        res = run("chain", {"INPUT": str(path), "TOLERANCE": 0.01, "JUNCTIONS": mode, "DROP_ZERO_LENGTH": drop,
                            "OUTPUT": str(out)})
        counts[mode, drop] = (res["LINES"], res["RINGS"], res["DROPPED"], len(read_layer(out)[0]))
    assert counts[0, False] == (3, 0, 0, 3)  # a line through the T, its stem, the short segment
    assert counts[1, False] == (4, 0, 0, 4)
    assert counts[1, True] == (3, 0, 1, 3)


def test_zero_tolerance_is_refused(qgis_app, contours_projected, tmp_path):
    from qgis.core import QgsProcessingException

    with pytest.raises(QgsProcessingException):
        run("chain", {"INPUT": str(contours_projected), "TOLERANCE": 0.0, "OUTPUT": str(tmp_path / "x.gpkg")})
