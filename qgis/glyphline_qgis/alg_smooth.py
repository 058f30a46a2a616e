"""Smooth lines (Bezier in pieces)."""

from qgis.core import (
    QgsFeature,
    QgsField,
    QgsFields,
    QgsProcessing,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterNumber,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import engine
from .common import Algorithm, FeatureLoop, add, from_shapely, pyproj_crs, require_package, to_shapely

STAT_FIELDS = (
    ("points", QVariant.Int),
    ("pieces", QVariant.Int),
    ("max_turn", QVariant.Double),
    ("min_dir", QVariant.Double),
    ("max_dir", QVariant.Double),
    ("run_bend", QVariant.Double),
)


class SmoothLines(Algorithm):
    INPUT, PIECE_VERTICES, CARRY, STEPS, OUTPUT = "INPUT", "PIECE_VERTICES", "CARRY", "STEPS", "OUTPUT"

    def name(self):
        return "smooth"

    def displayName(self):  # noqa: N802
        return "Smooth lines (Bezier in pieces)"

    def shortHelpString(self):  # noqa: N802
        return (
            "Replaces each line by a chain of Bezier curves, as contour lines are smoothed for maps. "
            "The vertices go through the smoother a piece at a time (<i>vertices per piece</i>), each piece "
            "starting with the last <i>carried</i> vertices of the one before; each piece becomes one curve "
            "sampled in <i>steps</i> steps. Every curve starts at the line's first vertex and ends exactly on "
            "its last, so closed lines (rings) stay closed.<br><br>"
            "New fields, summed or taken as extremes over the parts of a multi-line: <b>points</b> (vertices "
            "written), <b>pieces</b> (curves), <b>max_turn</b> (largest turn between two steps of a curve), "
            "<b>min_dir</b>/<b>max_dir</b> (range of step directions, empty when no step was taken) and "
            "<b>run_bend</b> (largest one-sided bend), all in degrees.<br><br>"
            "Units: layers in longitude and latitude are smoothed in metres on the ground (in transverse "
            "Mercator windows along the line), so that no curve is distorted by the meridians' convergence; "
            "other layers in their own units. Attributes and CRS are kept."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(self.INPUT, "Input lines", [QgsProcessing.TypeVectorLine]))
        self.addParameter(
            QgsProcessingParameterNumber(
                self.PIECE_VERTICES, "Vertices per piece", QgsProcessingParameterNumber.Integer, 6, False, 2, 171
            )
        )
        self.addParameter(
            QgsProcessingParameterNumber(
                self.CARRY, "Vertices carried into the next piece", QgsProcessingParameterNumber.Integer, 1, False, 0, 170
            )
        )
        self.addParameter(
            QgsProcessingParameterNumber(
                self.STEPS, "Sampling steps per curve", QgsProcessingParameterNumber.Integer, 19, False, 1, 100000
            )
        )
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Smoothed", QgsProcessing.TypeVectorLine))

    def checkParameterValues(self, parameters, context):  # noqa: N802
        pieces = self.parameterAsInt(parameters, self.PIECE_VERTICES, context)
        carry = self.parameterAsInt(parameters, self.CARRY, context)
        if carry >= pieces:
            return False, f"Vertices carried ({carry}) must be fewer than vertices per piece ({pieces})."
        return super().checkParameterValues(parameters, context)

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        pieces = self.parameterAsInt(parameters, self.PIECE_VERTICES, context)
        carry = self.parameterAsInt(parameters, self.CARRY, context)
        steps = self.parameterAsInt(parameters, self.STEPS, context)

        fields = QgsFields(source.fields())
        for name, kind in STAT_FIELDS:
            fields.append(QgsField(name, kind))
        out_type = QgsWkbTypes.flatType(source.wkbType())
        if out_type not in (QgsWkbTypes.LineString, QgsWkbTypes.MultiLineString):
            out_type = QgsWkbTypes.MultiLineString
        sink, sink_id = self.parameterAsSink(parameters, self.OUTPUT, context, fields, out_type, source.sourceCrs())
        crs = pyproj_crs(source.sourceCrs())

        count = 0
        for feature in FeatureLoop(source, feedback):
            out = QgsFeature(fields)
            stats = [None] * len(STAT_FIELDS)
            if feature.hasGeometry() and not feature.geometry().isEmpty():
                try:
                    smoothed, st = engine.smooth(to_shapely(feature.geometry()), crs, pieces, carry, steps)
                except ValueError as e:
                    feedback.reportError(f"Feature {feature.id()}: {e}; written without geometry.")
                else:
                    g = from_shapely(smoothed)
                    if out_type == QgsWkbTypes.MultiLineString:
                        g.convertToMultiType()
                    out.setGeometry(g)
                    stats = [st[name] for name, _ in STAT_FIELDS]
            out.setAttributes(feature.attributes() + stats)
            add(sink, out, parameters, self.OUTPUT, self)
            count += 1
        feedback.pushInfo(f"{count} features smoothed.")
        return {self.OUTPUT: sink_id}
