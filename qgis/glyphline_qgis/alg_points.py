"""Points along lines, at equal or bend-adjusted distances."""

from qgis.core import (
    QgsFeature,
    QgsField,
    QgsGeometry,
    QgsPointXY,
    QgsProcessing,
    QgsProcessingException,
    QgsProcessingParameterDistance,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterNumber,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import engine
from .common import Algorithm, FeatureLoop, add, fields_for_many, pyproj_crs, require_package, to_shapely

METHODS = ("equal", "bends")


class PointsAlongLines(Algorithm):
    INPUT, METHOD, SPACING, FACTOR, SIDE, OUTPUT = "INPUT", "METHOD", "SPACING", "FACTOR", "SIDE", "OUTPUT"

    def name(self):
        return "points"

    def displayName(self):  # noqa: N802
        return "Points along lines"

    def shortHelpString(self):  # noqa: N802
        return (
            "Places points along each line: its first vertex, then a point every <i>spacing</i> measured along "
            "the line, then its last vertex, however long the line. With <i>bend-adjusted</i> spacing the gaps "
            "widen and narrow with the line's bends by at most 30% of the spacing either way (the <i>factor</i> "
            "divides the adjustment; <i>side</i> chooses which turning sense widens) — for symbols and labels "
            "that should keep clear of tight bends.<br><br>"
            "Fields: the line's attributes, <b>part</b> (line of a multi-line, from 0), <b>point</b> (from 0 "
            "along the part), <b>distance</b> (along the part from its start, in the spacing's units) and "
            "<b>bearing</b> (direction of the line at the point, degrees clockwise from north; for labels along "
            "the line use <i>bearing - 90</i> as the label rotation).<br><br>"
            "Units: the spacing is in the layer's units; for layers in longitude and latitude it is in metres, "
            "measured on the ground along geodesics, and the bearing is the geodesic's azimuth."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(self.INPUT, "Input lines", [QgsProcessing.TypeVectorLine]))
        self.addParameter(QgsProcessingParameterEnum(self.METHOD, "Spacing", ["Equal", "Bend-adjusted"], False, 0))
        self.addParameter(QgsProcessingParameterDistance(self.SPACING, "Spacing", 100.0, self.INPUT, False, 0.0))
        self.addParameter(QgsProcessingParameterNumber(
            self.FACTOR, "Bend factor (bend-adjusted; 0.1 to 10)", QgsProcessingParameterNumber.Double, 1.0, True, 0.1, 10.0))
        self.addParameter(QgsProcessingParameterEnum(
            self.SIDE, "Gaps widen at (bend-adjusted)", ["Left turns", "Right turns"], False, 0))
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Points", QgsProcessing.TypeVectorPoint))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        method = METHODS[self.parameterAsEnum(parameters, self.METHOD, context)]
        spacing = self.parameterAsDouble(parameters, self.SPACING, context)
        factor = self.parameterAsDouble(parameters, self.FACTOR, context)
        side = self.parameterAsEnum(parameters, self.SIDE, context)
        if not spacing > 0:
            raise QgsProcessingException("The spacing must be greater than 0.")

        fields = fields_for_many(source.fields())
        for name, kind in (("part", QVariant.Int), ("point", QVariant.Int),
                           ("distance", QVariant.Double), ("bearing", QVariant.Double)):
            fields.append(QgsField(name, kind))
        sink, sink_id = self.parameterAsSink(parameters, self.OUTPUT, context, fields, QgsWkbTypes.Point,
                                             source.sourceCrs())
        crs = pyproj_crs(source.sourceCrs())
        total = 0
        for feature in FeatureLoop(source, feedback):
            if not feature.hasGeometry() or feature.geometry().isEmpty():
                continue
            try:
                rows = engine.points_along(to_shapely(feature.geometry()), crs, spacing, method, factor, side)
            except ValueError as e:
                raise QgsProcessingException(f"Feature {feature.id()}: {e}") from e
            attrs = feature.attributes()
            for r in rows:
                if feedback.isCanceled():
                    break
                f = QgsFeature(fields)
                f.setGeometry(QgsGeometry.fromPointXY(QgsPointXY(r.x, r.y)))
                f.setAttributes(attrs + [r.part, r.point, r.distance, r.bearing])
                add(sink, f, parameters, self.OUTPUT, self)
            total += len(rows)
        feedback.pushInfo(f"{total} points.")
        return {self.OUTPUT: sink_id}
