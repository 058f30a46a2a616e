"""QGIS, headless, with the plugin's provider registered; and the layers the
algorithms are tried on."""

import os
import shutil
import subprocess
import sys

import pytest

PLUGINS = os.environ.get("GLYPHLINE_QGIS_PLUGINS", "")
EXAMPLES = os.environ.get("GLYPHLINE_EXAMPLES", "")


def _qgis_or_skip():
    try:
        import qgis.core  # noqa: F401
    except ImportError as e:
        print(f"skipped: QGIS's Python bindings cannot be imported ({e}); install qgis and python3-qgis")
        sys.exit(77)


_qgis_or_skip()

from qgis.core import QgsApplication  # noqa: E402

_app = None
_plugin = None


@pytest.fixture(scope="session")
def qgis_app(tmp_path_factory):
    """QgsApplication with Processing and the glyphline provider."""
    global _app, _plugin
    if _app is None:
        runtime = tmp_path_factory.mktemp("runtime")
        os.chmod(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = str(runtime)
        os.environ["QGIS_CUSTOM_CONFIG_PATH"] = str(tmp_path_factory.mktemp("profile"))
        _app = QgsApplication([], False)
        _app.initQgis()
        from processing.core.Processing import Processing

        Processing.initialize()
        import glyphline_qgis

        _plugin = glyphline_qgis.classFactory(None)
        _plugin.initProcessing()
    return _app


def run(algorithm, parameters, feedback=None):
    import processing

    return processing.run(f"glyphline:{algorithm}", parameters, feedback=feedback)


def read_layer(path):
    """The features of a written layer as (attributes dict, shapely geometry
    or None), read back with OGR."""
    from osgeo import ogr
    import shapely.wkb

    ds = ogr.Open(str(path))
    assert ds is not None, f"cannot open {path}"
    layer = ds.GetLayer(0)
    rows = []
    for f in layer:
        g = f.GetGeometryRef()
        geom = shapely.wkb.loads(bytes(g.ExportToIsoWkb())) if g is not None and not g.IsEmpty() else None
        rows.append((f.items(), geom))
    crs = layer.GetSpatialRef()
    authority = (crs.GetAuthorityName(None), crs.GetAuthorityCode(None)) if crs is not None else None
    return rows, authority


def make_layer(path, features, crs, kind="LineString", fields=()):
    """A GeoPackage layer at path from [(attribute values, shapely geometry)]."""
    from osgeo import ogr, osr

    drv = ogr.GetDriverByName("GPKG")
    ds = drv.CreateDataSource(str(path))
    srs = osr.SpatialReference()
    srs.SetFromUserInput(crs)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    layer = ds.CreateLayer(path.stem, srs, getattr(ogr, "wkb" + kind))
    for name, kind_ in fields:
        layer.CreateField(ogr.FieldDefn(name, kind_))
    for values, geom in features:
        f = ogr.Feature(layer.GetLayerDefn())
        for (name, _), v in zip(fields, values):
            f.SetField(name, v)
        if geom is not None:
            f.SetGeometry(ogr.CreateGeometryFromWkb(geom.wkb))
        layer.CreateFeature(f)
    ds = None
    return path


@pytest.fixture(scope="session")
def contours_projected(tmp_path_factory):
    """The example contours (26 lines, closed rings among them) in their
    projected CRS (ETRS89 / UTM 32N), with their level field."""
    path = tmp_path_factory.mktemp("data") / "contours.gpkg"
    shutil.copy(os.path.join(EXAMPLES, "contours.gpkg"), path)
    return path


@pytest.fixture(scope="session")
def contours_geographic(tmp_path_factory, contours_projected):
    """The same contours in longitude and latitude (EPSG:4326)."""
    path = tmp_path_factory.mktemp("data") / "contours_4326.gpkg"
    subprocess.run(["ogr2ogr", "-t_srs", "EPSG:4326", "-nln", "contours_4326", str(path), str(contours_projected)],
                   check=True)
    return path


def layer_crs(path):
    from osgeo import ogr

    ds = ogr.Open(str(path))
    return ds.GetLayer(0).GetSpatialRef().ExportToWkt()
