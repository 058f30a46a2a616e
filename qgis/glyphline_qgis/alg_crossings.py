"""Line crossings between two line layers."""

from qgis.core import (
    QgsFeature,
    QgsFeatureRequest,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsPointXY,
    QgsProcessing,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import engine
from .common import Algorithm, FeatureLoop, add, pyproj_crs, require_package, to_shapely


class LineCrossings(Algorithm):
    INPUT, OVERLAY, OUTPUT = "INPUT", "OVERLAY", "OUTPUT"

    def name(self):
        return "crossings"

    def displayName(self):  # noqa: N802
        return "Line crossings"

    def shortHelpString(self):  # noqa: N802
        return (
            "Finds where the lines of one layer meet the lines of another, segment by segment: one point per "
            "crossing or touch, and one feature without geometry per pair of collinear segments that overlap.<br><br>"
            "Fields: <b>input_fid</b>, <b>input_part</b>, <b>input_seg</b> and <b>overlay_fid</b>, "
            "<b>overlay_part</b>, <b>overlay_seg</b> (feature id, line of a multi-line and segment, from 0), "
            "<b>code</b> and <b>meaning</b>: 1 crossing; 1002 the overlay's segment lies within the input's; "
            "1003 the input's segment lies within the overlay's; 1004 the two overlap in part.<br><br>"
            "The overlay layer is brought into the input layer's CRS. Layers in longitude and latitude are "
            "compared on the ground (each pair of segments in a transverse Mercator midway between them), so "
            "lines crossing the antimeridian or near the poles are handled; the tolerances are then metres."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(QgsProcessingParameterFeatureSource(self.INPUT, "Input lines", [QgsProcessing.TypeVectorLine]))
        self.addParameter(QgsProcessingParameterFeatureSource(self.OVERLAY, "Overlay lines", [QgsProcessing.TypeVectorLine]))
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Crossings", QgsProcessing.TypeVectorPoint))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        overlay = self.parameterAsSource(parameters, self.OVERLAY, context)
        fields = QgsFields()
        for name, kind in (("input_fid", QVariant.LongLong), ("input_part", QVariant.Int), ("input_seg", QVariant.Int),
                           ("overlay_fid", QVariant.LongLong), ("overlay_part", QVariant.Int),
                           ("overlay_seg", QVariant.Int), ("code", QVariant.Int), ("meaning", QVariant.String)):
            fields.append(QgsField(name, kind))
        sink, sink_id = self.parameterAsSink(parameters, self.OUTPUT, context, fields, QgsWkbTypes.Point,
                                             source.sourceCrs())

        def read(src, share, start, reproject=False):
            out = []
            request = QgsFeatureRequest()
            if reproject:
                request.setDestinationCrs(source.sourceCrs(), context.transformContext())
            for f in FeatureLoop(src, feedback, request, share, start):
                if f.hasGeometry() and not f.geometry().isEmpty():
                    out.append((f.id(), to_shapely(f.geometry())))
            return out

        a = read(source, 30.0, 0.0)
        reproject = overlay.sourceCrs() != source.sourceCrs()
        if reproject:
            feedback.pushInfo(f"Overlay brought from {overlay.sourceCrs().authid()} into {source.sourceCrs().authid()}.")
        b = read(overlay, 30.0, 30.0, reproject)
        if feedback.isCanceled():
            return {}
        feedback.setProgressText("Finding crossings")
        rows = engine.crossings(a, b, pyproj_crs(source.sourceCrs()))
        for i, r in enumerate(rows):
            if feedback.isCanceled():
                return {}
            f = QgsFeature(fields)
            if r.code == 1:
                f.setGeometry(QgsGeometry.fromPointXY(QgsPointXY(r.x, r.y)))
            f.setAttributes([r.a_fid, r.a_part, r.a_seg, r.b_fid, r.b_part, r.b_seg, r.code, engine.meaning(r.code)])
            add(sink, f, parameters, self.OUTPUT, self)
            feedback.setProgress(60.0 + 40.0 * (i + 1) / len(rows))
        feedback.pushInfo(f"{sum(1 for r in rows if r.code == 1)} crossings, "
                          f"{sum(1 for r in rows if r.code != 1)} overlaps.")
        return {self.OUTPUT: sink_id}
