"""Line crossings through processing.run, against the Python package."""

import pytest
from conftest import layer_crs, make_layer, read_layer, run
from osgeo import ogr
from shapely.geometry import LineString


def _roads(crs_path, tmp_path, name):
    """Three straight 'roads' across the contours' extent, in the layer's CRS."""
    ds = ogr.Open(str(crs_path))
    x0, x1, y0, y1 = ds.GetLayer(0).GetExtent()
    lines = [LineString([(x0, y0), (x1, y1)]), LineString([(x0, y1), (x1, y0)]),
             LineString([(x0, (y0 + y1) / 2), ((x0 + x1) / 2, (y0 + y1) / 2), (x1, y0)])]
    srs = ds.GetLayer(0).GetSpatialRef()
    auth = f"{srs.GetAuthorityName(None)}:{srs.GetAuthorityCode(None)}"
    return make_layer(tmp_path / f"{name}.gpkg", [((i,), g) for i, g in enumerate(lines)], auth,
                      fields=(("road", ogr.OFTInteger),))


@pytest.mark.parametrize("layer", ["contours_projected", "contours_geographic"])
def test_crossings_are_the_package_records(qgis_app, request, tmp_path, layer):
    import glyphline.geo as gg

    path = request.getfixturevalue(layer)
    roads = _roads(path, tmp_path, "roads")
    out = tmp_path / "x.gpkg"
    run("crossings", {"INPUT": str(path), "OVERLAY": str(roads), "OUTPUT": str(out)})
    got, _ = read_layer(out)
    a = [g for _, g in read_layer(path)[0]]
    b = [g for _, g in read_layer(roads)[0]]
    want = gg.crossings(a, b, crs=layer_crs(path)).tolist()
    assert len(got) == len(want) > 20
    for (attrs, geom), (ia, ap, asg, ib, bp, bsg, code, x, y) in zip(got, want):
        assert (attrs["input_fid"], attrs["input_part"], attrs["input_seg"]) == (ia + 1, ap, asg)
        assert (attrs["overlay_fid"], attrs["overlay_part"], attrs["overlay_seg"]) == (ib + 1, bp, bsg)
        assert attrs["code"] == code == 1 and attrs["meaning"] == "crossing"
        assert (geom.x, geom.y) == (x, y)
        # The point lies on both lines (to the ground tolerance in degrees).
        assert a[ia].distance(geom) < 1e-6 and b[ib].distance(geom) < 1e-6


def test_antimeridian_overlap_and_an_overlay_in_another_crs(qgis_app, tmp_path):
    """Two lines crossing on the antimeridian meet there; a collinear overlap
    is a feature without geometry, named; an overlay in another CRS is brought
    into the input's first."""
    a = make_layer(tmp_path / "a.gpkg", [((1,), LineString([(179.5, -0.5), (-179.5, 0.5)])),
                                         ((2,), LineString([(10, 0), (10.001, 0)]))], "EPSG:4326",
                   fields=(("n", ogr.OFTInteger),))
    b = make_layer(tmp_path / "b.gpkg", [((1,), LineString([(179.5, 0.5), (-179.5, -0.5)])),
                                         ((2,), LineString([(9.9995, 0), (10.002, 0)]))], "EPSG:4326",
                   fields=(("n", ogr.OFTInteger),))
    out = tmp_path / "x.gpkg"
    run("crossings", {"INPUT": str(a), "OVERLAY": str(b), "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    assert [(r["input_fid"], r["overlay_fid"], r["code"], r["meaning"]) for r, _ in rows] == [
        (1, 1, 1, "crossing"), (2, 2, 1003, "input segment within overlay segment")]
    assert abs(abs(rows[0][1].x) - 180) < 1e-9 and abs(rows[0][1].y) < 1e-9
    assert rows[1][1] is None

    b3857 = tmp_path / "b3857.gpkg"
    import subprocess

    subprocess.run(["ogr2ogr", "-t_srs", "EPSG:3857", str(b3857), str(b)], check=True)
    out2 = tmp_path / "x2.gpkg"
    run("crossings", {"INPUT": str(a), "OVERLAY": str(b3857), "OUTPUT": str(out2)})
    rows2, crs = read_layer(out2)
    assert crs == ("EPSG", "4326")
    assert [r["code"] for r, _ in rows2] == [1, 1003]
