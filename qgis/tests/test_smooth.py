"""Smooth lines through processing.run, on projected and geographic layers,
against the Python package's own results."""

import pytest
from conftest import layer_crs, make_layer, read_layer, run

STATS = ("points", "pieces", "max_turn", "min_dir", "max_dir", "run_bend")


def _inputs(path):
    rows, _ = read_layer(path)
    return rows


@pytest.mark.parametrize("layer", ["contours_projected", "contours_geographic"])
def test_every_feature_equals_the_package_result_with_its_stats_and_attributes(qgis_app, layer, request, tmp_path):
    import glyphline.geo as gg

    path = request.getfixturevalue(layer)
    out = tmp_path / "smooth.gpkg"
    run("smooth", {"INPUT": str(path), "PIECE_VERTICES": 5, "CARRY": 2, "STEPS": 12, "OUTPUT": str(out)})
    got, crs = read_layer(out)
    src = _inputs(path)
    assert crs == (("EPSG", "25832") if layer == "contours_projected" else ("EPSG", "4326"))
    assert len(got) == len(src) == 26
    for (attrs, geom), (src_attrs, src_geom) in zip(got, src):
        want, stats = gg.smooth_with_stats(src_geom, 5, 2, 12, crs=layer_crs(path))
        assert geom.equals_exact(want, 0.0)
        for k, v in src_attrs.items():
            assert attrs[k] == v
        for k in STATS:
            assert attrs[k] == getattr(stats, k), k
        # Ends stay where they were; closed lines stay closed.
        assert geom.coords[0] == src_geom.coords[0] and geom.coords[-1] == src_geom.coords[-1]
        assert geom.is_ring == (src_geom.coords[0] == src_geom.coords[-1])
    assert any(g.is_ring for _, g in got)


def test_geographic_layer_is_smoothed_in_metres_not_degrees(qgis_app, contours_projected, contours_geographic,
                                                           tmp_path):
    """The same contours smoothed in longitude/latitude and in UTM land on the
    same ground: the curves differ by centimetres, not by the metres that a
    curve drawn in degrees (squeezed east-west at 50 degrees north) would."""
    import pyproj
    from shapely.ops import transform

    out_p, out_g = tmp_path / "p.gpkg", tmp_path / "g.gpkg"
    params = {"PIECE_VERTICES": 6, "CARRY": 1, "STEPS": 19}
    run("smooth", dict(params, INPUT=str(contours_projected), OUTPUT=str(out_p)))
    run("smooth", dict(params, INPUT=str(contours_geographic), OUTPUT=str(out_g)))
    to_utm = pyproj.Transformer.from_crs("EPSG:4326", "EPSG:25832", always_xy=True).transform
    worst = 0.0
    for (_, gp), (_, gg_) in zip(read_layer(out_p)[0], read_layer(out_g)[0]):
        worst = max(worst, gp.hausdorff_distance(transform(to_utm, gg_)))
    assert worst < 0.05, worst


def test_selected_features_only_and_features_without_geometry(qgis_app, tmp_path):
    from qgis.core import QgsProcessingFeatureSourceDefinition, QgsProject, QgsVectorLayer
    from shapely.geometry import LineString
    from osgeo import ogr

    path = make_layer(tmp_path / "few.gpkg",
                      [((1,), LineString([(0, 0), (10, 10), (20, 0)])), ((2,), None),
                       ((3,), LineString([(0, 0), (5, 5), (10, 0), (15, 5)]))],
                      "EPSG:32633", fields=(("n", ogr.OFTInteger),))
    layer = QgsVectorLayer(str(path), "few", "ogr")
    QgsProject.instance().addMapLayer(layer)
    try:
        layer.selectByExpression('"n" in (2, 3)')
        out = tmp_path / "sel.gpkg"
        run("smooth", {"INPUT": QgsProcessingFeatureSourceDefinition(layer.id(), True), "PIECE_VERTICES": 6,
                       "CARRY": 1, "STEPS": 19, "OUTPUT": str(out)})
        rows, _ = read_layer(out)
        assert [a["n"] for a, _ in rows] == [2, 3]
        assert rows[0][1] is None and all(rows[0][0][k] is None for k in ("points", "max_turn"))
        assert rows[1][1] is not None
    finally:
        QgsProject.instance().removeMapLayer(layer.id())


def test_cancelling_stops_the_run(qgis_app, contours_projected, tmp_path):
    from qgis.core import QgsProcessingFeedback

    class CancelAfterFirst(QgsProcessingFeedback):
        def setProgress(self, progress):  # noqa: N802
            super().setProgress(progress)
            if progress > 0:
                self.cancel()

    out = tmp_path / "cancelled.gpkg"
    run("smooth", {"INPUT": str(contours_projected), "PIECE_VERTICES": 6, "CARRY": 1, "STEPS": 19,
                   "OUTPUT": str(out)}, feedback=CancelAfterFirst())
    rows, _ = read_layer(out)
    assert 1 <= len(rows) < 26


def test_carry_not_below_piece_vertices_is_refused(qgis_app, contours_projected, tmp_path):
    from qgis.core import QgsProcessingException

    with pytest.raises(QgsProcessingException, match="fewer than vertices per piece"):
        run("smooth", {"INPUT": str(contours_projected), "PIECE_VERTICES": 4, "CARRY": 4, "STEPS": 19,
                       "OUTPUT": str(tmp_path / "x.gpkg")})
