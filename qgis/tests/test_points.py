"""Points along lines through processing.run, against the Python package."""

import math

import pytest
from conftest import layer_crs, make_layer, read_layer, run
from osgeo import ogr
from shapely.geometry import LineString


@pytest.mark.parametrize("layer", ["contours_projected", "contours_geographic"])
@pytest.mark.parametrize("method", [0, 1])
def test_points_and_fields_are_the_package_records(qgis_app, request, tmp_path, layer, method):
    import glyphline.geo as gg

    path = request.getfixturevalue(layer)
    out = tmp_path / "pts.gpkg"
    run("points", {"INPUT": str(path), "METHOD": method, "SPACING": 60.0, "FACTOR": 1.0, "SIDE": 1,
                   "OUTPUT": str(out)})
    got, _ = read_layer(out)
    src, _ = read_layer(path)
    want = []
    for attrs, g in src:
        r = gg.points_along(g, 60.0, bends=bool(method), factor=1.0, side=1, crs=layer_crs(path))
        want += [(attrs, rec) for rec in r.tolist()]
    assert len(got) == len(want)
    for (attrs, geom), (src_attrs, (x, y, part, point, distance, bearing)) in zip(got, want):
        assert (geom.x, geom.y) == (x, y)
        assert attrs["level"] == src_attrs["level"]
        assert (attrs["part"], attrs["point"]) == (part, point)
        assert attrs["distance"] == distance and attrs["bearing"] == bearing


def test_distance_and_bearing_on_a_known_line(qgis_app, tmp_path):
    """Planar: an L of 100 east then 50 north at spacing 30. On the ground:
    the equator crossing the antimeridian eastward, 10 km apart, ending on
    its last vertex with the geodesic length as distance."""
    from pyproj import Geod

    plane = make_layer(tmp_path / "l.gpkg", [((1,), LineString([(0, 0), (100, 0), (100, 50)]))], "EPSG:32633",
                       fields=(("n", ogr.OFTInteger),))
    out = tmp_path / "l_pts.gpkg"
    run("points", {"INPUT": str(plane), "METHOD": 0, "SPACING": 30.0, "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    assert [(g.x, g.y) for _, g in rows] == [(0, 0), (30, 0), (60, 0), (90, 0), (100, 20), (100, 50)]
    assert [a["distance"] for a, _ in rows] == pytest.approx([0, 30, 60, 90, 120, 150], abs=1e-12)
    assert [a["bearing"] for a, _ in rows] == [90, 90, 90, 90, 0, 0]

    ground = make_layer(tmp_path / "eq.gpkg", [((1,), LineString([(179.9, 0), (-179.9, 0)]))], "EPSG:4326",
                        fields=(("n", ogr.OFTInteger),))
    out = tmp_path / "eq_pts.gpkg"
    run("points", {"INPUT": str(ground), "METHOD": 0, "SPACING": 10000.0, "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    total = Geod(ellps="WGS84").inv(179.9, 0, -179.9, 0)[2]
    assert [a["distance"] for a, _ in rows] == pytest.approx([0, 10000, 20000, total], abs=1e-6)
    assert all(a["bearing"] == pytest.approx(90, abs=1e-9) for a, _ in rows)
    xs = [g.x for _, g in rows]
    assert xs[0] == 179.9 and xs[-1] == -179.9 and xs[1] > 179.9 and xs[2] < -179.9
    assert all(math.isclose(g.y, 0, abs_tol=1e-12) for _, g in rows)


def test_non_positive_spacing_is_refused(qgis_app, contours_projected, tmp_path):
    from qgis.core import QgsProcessingException

    with pytest.raises(QgsProcessingException):
        run("points", {"INPUT": str(contours_projected), "SPACING": 0.0, "OUTPUT": str(tmp_path / "x.gpkg")})
