"""Chain segments into lines and rings."""

from qgis.core import (
    QgsFeature,
    QgsField,
    QgsFields,
    QgsProcessing,
    QgsProcessingOutputNumber,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterDistance,
    QgsProcessingParameterEnum,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import engine
from .common import Algorithm, FeatureLoop, add, from_shapely, pyproj_crs, require_package, to_shapely

JUNCTIONS = ("through", "stop")


class ChainSegments(Algorithm):
    INPUT, TOLERANCE, JUNCTIONS, DROP_ZERO_LENGTH, OUTPUT = (
        "INPUT", "TOLERANCE", "JUNCTIONS", "DROP_ZERO_LENGTH", "OUTPUT")
    LINES, RINGS, DROPPED = "LINES", "RINGS", "DROPPED"

    def name(self):
        return "chain"

    def displayName(self):  # noqa: N802
        return "Chain segments into lines and rings"

    def shortHelpString(self):  # noqa: N802
        return (
            "Joins loose segments (digitised pieces, or the segments of any lines) end to end into lines and "
            "closed rings. Every segment of the input ends up in exactly one output line, once, turned where "
            "needed; lines start at free ends in input order, then rings follow. Rings come out exactly "
            "closed.<br><br>"
            "<b>Tolerance</b>: two ends meet when both their coordinates differ by less than it. It is in the "
            "layer's units; for layers in longitude and latitude it is in metres on the ground (east and north), "
            "and ends that meet are made one point before chaining.<br>"
            "<b>At junctions</b> (where other than two ends meet): <i>through</i> carries a line on with the "
            "lowest-numbered segment there; <i>stop</i> ends lines there, as line merging does.<br>"
            "<b>Drop zero-length segments</b>: leave out segments whose two ends meet at the tolerance.<br><br>"
            "Fields: <b>chain</b> (number from 1), <b>closed</b>, <b>segments</b>, and <b>sources</b>: the ids of "
            "the input features whose segments form the line, in the order the line meets them. The numbers of "
            "lines, rings and dropped segments are reported and returned as outputs."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(self.INPUT, "Input segments or lines", [QgsProcessing.TypeVectorLine]))
        self.addParameter(QgsProcessingParameterDistance(self.TOLERANCE, "Tolerance", 0.001, self.INPUT, False, 0.0))
        self.addParameter(QgsProcessingParameterEnum(self.JUNCTIONS, "At junctions", ["Carry on through", "Stop"], False, 0))
        self.addParameter(QgsProcessingParameterBoolean(self.DROP_ZERO_LENGTH, "Drop zero-length segments", False))
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Chains", QgsProcessing.TypeVectorLine))
        self.addOutput(QgsProcessingOutputNumber(self.LINES, "Open lines"))
        self.addOutput(QgsProcessingOutputNumber(self.RINGS, "Rings"))
        self.addOutput(QgsProcessingOutputNumber(self.DROPPED, "Segments dropped"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        tolerance = self.parameterAsDouble(parameters, self.TOLERANCE, context)
        junctions = JUNCTIONS[self.parameterAsEnum(parameters, self.JUNCTIONS, context)]
        drop = self.parameterAsBool(parameters, self.DROP_ZERO_LENGTH, context)
        if not tolerance > 0:
            from qgis.core import QgsProcessingException

            raise QgsProcessingException("The tolerance must be greater than 0.")

        fields = QgsFields()
        fields.append(QgsField("chain", QVariant.Int))
        fields.append(QgsField("closed", QVariant.Bool))
        fields.append(QgsField("segments", QVariant.Int))
        fields.append(QgsField("sources", QVariant.String))
        sink, sink_id = self.parameterAsSink(
            parameters, self.OUTPUT, context, fields, QgsWkbTypes.LineString, source.sourceCrs())

        geoms, ids = [], []
        for feature in FeatureLoop(source, feedback, share=40.0):
            if feature.hasGeometry() and not feature.geometry().isEmpty():
                geoms.append(to_shapely(feature.geometry()))
                ids.append(feature.id())
        if feedback.isCanceled():
            return {}
        feedback.setProgressText("Chaining")
        result = engine.chains(geoms, ids, pyproj_crs(source.sourceCrs()), tolerance, junctions, drop)
        if feedback.isCanceled():
            return {}
        n = len(result.chains)
        for i, c in enumerate(result.chains):
            if feedback.isCanceled():
                return {}
            f = QgsFeature(fields)
            f.setGeometry(from_shapely(c.geometry))
            f.setAttributes([i + 1, c.closed, c.segments, ",".join(str(s) for s in c.sources)])
            add(sink, f, parameters, self.OUTPUT, self)
            feedback.setProgress(60.0 + 40.0 * (i + 1) / n)
        rings = sum(1 for c in result.chains if c.closed)
        feedback.pushInfo(
            f"{n - rings} lines and {rings} rings from {result.segments} segments"
            + (f"; {result.dropped} zero-length segments dropped." if drop else "."))
        return {self.OUTPUT: sink_id, self.LINES: n - rings, self.RINGS: rings, self.DROPPED: result.dropped}
