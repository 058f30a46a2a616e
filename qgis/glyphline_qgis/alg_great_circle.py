"""Great-circle course and destination, from a point layer."""

import math

from qgis.core import (
    QgsCoordinateReferenceSystem,
    QgsCoordinateTransform,
    QgsExpression,
    QgsExpressionContext,
    QgsExpressionContextUtils,
    QgsFeature,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsPointXY,
    QgsProcessing,
    QgsProcessingException,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterExpression,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterNumber,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from . import engine
from .common import Algorithm, FeatureLoop, add, require_package

WGS84 = QgsCoordinateReferenceSystem("EPSG:4326")
MEAN_EARTH_RADIUS = 6371008.8


class _GreatCircle(Algorithm):
    """What the course and the destination algorithms share: a point layer in
    any CRS, numbers from expressions, results as fields, and optionally the
    great-circle track as a line."""

    INPUT, RADIUS, LINES, STEP, OUTPUT = "INPUT", "RADIUS", "LINES", "STEP", "OUTPUT"

    GROUP = ("Great circles", "great_circles")

    def _common_parameters(self):
        self.addParameter(QgsProcessingParameterFeatureSource(self.INPUT, "Start points", [QgsProcessing.TypeVectorPoint]))

    def _track_parameters(self):
        self.addParameter(QgsProcessingParameterNumber(
            self.RADIUS, "Sphere radius (metres)", QgsProcessingParameterNumber.Double, MEAN_EARTH_RADIUS, False, 1.0))
        self.addParameter(QgsProcessingParameterBoolean(self.LINES, "Write the great-circle tracks as lines", False))
        self.addParameter(QgsProcessingParameterNumber(
            self.STEP, "Track vertex spacing (metres)", QgsProcessingParameterNumber.Double, 10000.0, False, 1.0))

    def _expression(self, parameters, name, context, source):
        expr = QgsExpression(self.parameterAsExpression(parameters, name, context))
        if expr.hasParserError():
            raise QgsProcessingException(f"{name}: {expr.parserErrorString()}")
        ectx = QgsExpressionContext()
        ectx.appendScopes(QgsExpressionContextUtils.globalProjectLayerScopes(None))
        ectx.setFields(source.fields())
        expr.prepare(ectx)
        return expr, ectx

    @staticmethod
    def _number(expr, ectx, feature, what):
        ectx.setFeature(feature)
        value = expr.evaluate(ectx)
        if expr.hasEvalError():
            raise QgsProcessingException(f"Feature {feature.id()}: {what}: {expr.evalErrorString()}")
        try:
            v = float(value)
        except (TypeError, ValueError):
            return None
        return v if math.isfinite(v) else None

    @staticmethod
    def _track(lon, lat, course, distance, radius, step):
        """The great circle from (lon, lat) on the initial course, as lon/lat
        vertices every `step` metres or closer, ending at `distance`."""
        n = max(1, math.ceil(abs(distance) / step))
        fractions = [distance * k / n for k in range(n + 1)]
        lons, lats = engine.destination([lon] * (n + 1), [lat] * (n + 1), [course] * (n + 1), fractions, radius)
        # Longitudes come back within -180..180; a track over the antimeridian
        # runs on past it instead of jumping across the map.
        track, shift = [(float(lons[0]), float(lats[0]))], 0.0
        for k in range(1, n + 1):
            x = float(lons[k]) + shift
            if x - track[-1][0] > 180.0:
                shift -= 360.0
                x -= 360.0
            elif x - track[-1][0] < -180.0:
                shift += 360.0
                x += 360.0
            track.append((x, float(lats[k])))
        return track

    def _sink(self, parameters, context, source, fields, lines):
        kind = QgsWkbTypes.LineString if lines else QgsWkbTypes.Point
        crs = WGS84 if lines else source.sourceCrs()
        return self.parameterAsSink(parameters, self.OUTPUT, context, fields, kind, crs)


class GreatCircleCourse(_GreatCircle):
    TARGET_LON, TARGET_LAT = "TARGET_LON", "TARGET_LAT"

    def name(self):
        return "course"

    def displayName(self):  # noqa: N802
        return "Great-circle course to a point"

    def shortHelpString(self):  # noqa: N802
        return (
            "For each start point, the initial course of the great circle to a target given by two expressions "
            "(longitude and latitude in degrees, east and north positive; for example two fields).<br><br>"
            "Fields: the point's attributes, <b>course</b> (degrees clockwise from north, 0 to 360) and "
            "<b>distance</b> (metres along the great circle on a sphere of the given radius; the default is the "
            "Earth's mean radius).<br>"
            "The start points may be in any CRS; they are taken as longitude and latitude on WGS 84. With "
            "<i>lines</i>, each feature's geometry is the track from start to target (EPSG:4326), with a vertex "
            "at least every <i>track vertex spacing</i> metres, cut nowhere: a track over the antimeridian runs "
            "on past 180 degrees."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self._common_parameters()
        self.addParameter(QgsProcessingParameterExpression(self.TARGET_LON, "Target longitude (degrees)", "0", self.INPUT))
        self.addParameter(QgsProcessingParameterExpression(self.TARGET_LAT, "Target latitude (degrees)", "0", self.INPUT))
        self._track_parameters()
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Courses", QgsProcessing.TypeVectorAnyGeometry))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        lon_expr, lon_ctx = self._expression(parameters, self.TARGET_LON, context, source)
        lat_expr, lat_ctx = self._expression(parameters, self.TARGET_LAT, context, source)
        radius = self.parameterAsDouble(parameters, self.RADIUS, context)
        lines = self.parameterAsBool(parameters, self.LINES, context)
        step = self.parameterAsDouble(parameters, self.STEP, context)
        fields = QgsFields(source.fields())
        fields.append(QgsField("course", QVariant.Double))
        fields.append(QgsField("distance", QVariant.Double))
        sink, sink_id = self._sink(parameters, context, source, fields, lines)
        to_wgs84 = QgsCoordinateTransform(source.sourceCrs(), WGS84, context.transformContext())
        for feature in FeatureLoop(source, feedback):
            out = QgsFeature(fields)
            values = [None, None]
            lon2 = self._number(lon_expr, lon_ctx, feature, "target longitude")
            lat2 = self._number(lat_expr, lat_ctx, feature, "target latitude")
            geometry = feature.geometry() if feature.hasGeometry() else None
            if geometry is not None and not geometry.isEmpty() and lon2 is not None and lat2 is not None:
                p = to_wgs84.transform(geometry.asPoint())
                course = float(engine.course(p.x(), p.y(), lon2, lat2))
                distance = float(engine.sphere_distance(p.x(), p.y(), lon2, lat2, radius))
                values = [course, distance]
                if lines:
                    track = self._track(p.x(), p.y(), course, distance, radius, step)
                    out.setGeometry(QgsGeometry.fromPolylineXY([QgsPointXY(x, y) for x, y in track]))
                else:
                    out.setGeometry(geometry)
            elif geometry is not None and not lines:
                out.setGeometry(geometry)
            out.setAttributes(feature.attributes() + values)
            add(sink, out, parameters, self.OUTPUT, self)
        return {self.OUTPUT: sink_id}


class GreatCircleDestination(_GreatCircle):
    COURSE, DISTANCE = "COURSE", "DISTANCE"

    def name(self):
        return "destination"

    def displayName(self):  # noqa: N802
        return "Great-circle destination"

    def shortHelpString(self):  # noqa: N802
        return (
            "For each start point, the point reached after travelling a distance (metres, an expression) on the "
            "great circle that leaves it on a course (degrees clockwise from north, an expression), on a sphere "
            "of the given radius (the default is the Earth's mean radius).<br><br>"
            "Fields: the point's attributes, <b>dest_lon</b> and <b>dest_lat</b> (degrees, east and north "
            "positive). Geometry: the destination point, in the layer's CRS; with <i>lines</i>, the track from "
            "start to destination in EPSG:4326, with a vertex at least every <i>track vertex spacing</i> metres. "
            "The start points may be in any CRS; they are taken as longitude and latitude on WGS 84."
        )

    def initAlgorithm(self, config=None):  # noqa: N802
        self._common_parameters()
        self.addParameter(QgsProcessingParameterExpression(self.COURSE, "Course (degrees clockwise from north)", "0", self.INPUT))
        self.addParameter(QgsProcessingParameterExpression(self.DISTANCE, "Distance (metres)", "1000", self.INPUT))
        self._track_parameters()
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Destinations", QgsProcessing.TypeVectorAnyGeometry))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        require_package()
        source = self.parameterAsSource(parameters, self.INPUT, context)
        course_expr, course_ctx = self._expression(parameters, self.COURSE, context, source)
        dist_expr, dist_ctx = self._expression(parameters, self.DISTANCE, context, source)
        radius = self.parameterAsDouble(parameters, self.RADIUS, context)
        lines = self.parameterAsBool(parameters, self.LINES, context)
        step = self.parameterAsDouble(parameters, self.STEP, context)
        fields = QgsFields(source.fields())
        fields.append(QgsField("dest_lon", QVariant.Double))
        fields.append(QgsField("dest_lat", QVariant.Double))
        sink, sink_id = self._sink(parameters, context, source, fields, lines)
        to_wgs84 = QgsCoordinateTransform(source.sourceCrs(), WGS84, context.transformContext())
        for feature in FeatureLoop(source, feedback):
            out = QgsFeature(fields)
            values = [None, None]
            course = self._number(course_expr, course_ctx, feature, "course")
            distance = self._number(dist_expr, dist_ctx, feature, "distance")
            geometry = feature.geometry() if feature.hasGeometry() else None
            if geometry is not None and not geometry.isEmpty() and course is not None and distance is not None:
                p = to_wgs84.transform(geometry.asPoint())
                lon, lat = engine.destination(p.x(), p.y(), course, distance, radius)
                values = [float(lon), float(lat)]
                if lines:
                    track = self._track(p.x(), p.y(), course, distance, radius, step)
                    out.setGeometry(QgsGeometry.fromPolylineXY([QgsPointXY(x, y) for x, y in track]))
                else:
                    dest = to_wgs84.transform(QgsPointXY(values[0], values[1]), QgsCoordinateTransform.ReverseTransform)
                    out.setGeometry(QgsGeometry.fromPointXY(dest))
            out.setAttributes(feature.attributes() + values)
            add(sink, out, parameters, self.OUTPUT, self)
        return {self.OUTPUT: sink_id}
