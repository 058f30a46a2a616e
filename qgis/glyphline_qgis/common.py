"""What every algorithm of the provider shares: reaching the glyphline
package, moving geometries between QGIS and it, the layer's units, and the
loop over features with progress and cancellation."""

from qgis.core import (
    QgsFeature,
    QgsProcessingAlgorithm,
    QgsField,
    QgsFeatureRequest,
    QgsFeatureSink,
    QgsGeometry,
    QgsProcessingException,
    QgsUnitTypes,
    QgsWkbTypes,
)


def package_problem():
    """Why the glyphline Python package cannot be used here, or None."""
    try:
        import glyphline  # noqa: F401
        import glyphline.geo  # noqa: F401
    except Exception as e:  # any failure to import is the same problem for the user
        return (
            "The glyphline Python package is not available to QGIS's Python "
            f"({e}). Install python3-glyphline (or pip install glyphline) for the Python QGIS runs."
        )
    return None


def package_version():
    try:
        import glyphline

        return glyphline.__version__
    except Exception:
        return "(package missing)"


def require_package():
    problem = package_problem()
    if problem:
        raise QgsProcessingException(problem)


def to_shapely(geometry):
    """A QgsGeometry as a shapely geometry (Z and M dropped)."""
    import shapely.wkb

    g = QgsGeometry(geometry)
    if QgsWkbTypes.hasZ(g.wkbType()) or QgsWkbTypes.hasM(g.wkbType()):
        g.get().dropZValue()
        g.get().dropMValue()
    return shapely.wkb.loads(bytes(g.asWkb()))


def from_shapely(geom):
    """A shapely geometry as a QgsGeometry."""
    g = QgsGeometry()
    g.fromWkb(geom.wkb)
    return g


def pyproj_crs(crs):
    """The pyproj CRS of a QgsCoordinateReferenceSystem (None when unset)."""
    if crs is None or not crs.isValid():
        return None
    import pyproj

    authid = crs.authid()
    if authid and authid.upper().startswith("EPSG:"):
        return pyproj.CRS.from_user_input(authid)
    from qgis.core import QgsCoordinateReferenceSystem

    return pyproj.CRS.from_wkt(crs.toWkt(QgsCoordinateReferenceSystem.WKT_PREFERRED))


def is_geographic(crs):
    return crs is not None and crs.isValid() and crs.isGeographic()


def distance_unit_name(crs):
    """How distances given for a layer in this CRS are measured."""
    if is_geographic(crs):
        return "metres (on the ground: the layer is in longitude and latitude)"
    if crs is None or not crs.isValid():
        return "the layer's units (it has no CRS)"
    return QgsUnitTypes.toString(crs.mapUnits())


class FeatureLoop:
    """Iterates a source's features with progress and cancellation:

        for feature in FeatureLoop(source, feedback): ...

    stops early when the user cancels (feedback.isCanceled())."""

    def __init__(self, source, feedback, request=None, share=100.0, start=0.0):
        self.source = source
        self.feedback = feedback
        self.request = request or QgsFeatureRequest()
        self.total = source.featureCount()
        self.share = share
        self.start = start

    def __iter__(self):
        step = self.share / self.total if self.total and self.total > 0 else 0
        for i, feature in enumerate(self.source.getFeatures(self.request)):
            if self.feedback.isCanceled():
                return
            yield feature
            self.feedback.setProgress(self.start + (i + 1) * step)


def add(sink, feature, parameters, parameter_name, algorithm):
    if not sink.addFeature(feature, QgsFeatureSink.FastInsert):
        raise QgsProcessingException(algorithm.writeFeatureError(sink, parameters, parameter_name))


def fields_for_many(source_fields):
    """The source's fields for an output with several features per input
    feature: a field named fid (GeoPackage's feature id, which QGIS shows as
    a field) would repeat and the GeoPackage would refuse the second, so it
    comes out as src_fid."""
    from qgis.core import QgsFields

    out = QgsFields()
    for i in range(source_fields.count()):
        f = QgsField(source_fields.at(i))
        if f.name().lower() == "fid":
            f.setName("src_fid")
        out.append(f)
    return out


def new_feature(fields, geometry=None, attributes=()):
    f = QgsFeature(fields)
    if geometry is not None:
        f.setGeometry(geometry)
    f.setAttributes(list(attributes))
    return f


class Algorithm(QgsProcessingAlgorithm):
    """What the provider's algorithms share: their group, and a new instance
    of their own class for each run."""

    GROUP = ("Lines", "lines")

    def group(self):
        return self.GROUP[0]

    def groupId(self):  # noqa: N802 - QGIS's name
        return self.GROUP[1]

    def createInstance(self):  # noqa: N802 - QGIS's name
        return type(self)()
