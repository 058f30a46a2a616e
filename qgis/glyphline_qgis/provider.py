"""The "glyphline" Processing provider."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from .common import package_problem


class GlyphlineProvider(QgsProcessingProvider):
    def id(self):
        return "glyphline"

    def name(self):
        return "glyphline"

    def longName(self):  # noqa: N802 - QGIS's name
        from .common import package_version

        return f"glyphline {package_version()}"

    def icon(self):
        return QIcon(os.path.join(os.path.dirname(__file__), "icon.svg"))

    def loadAlgorithms(self):  # noqa: N802 - QGIS's name
        from .alg_chain import ChainSegments
        from .alg_crossings import LineCrossings
        from .alg_great_circle import GreatCircleCourse, GreatCircleDestination
        from .alg_points import PointsAlongLines
        from .alg_smooth import SmoothLines

        for alg in (SmoothLines(), ChainSegments(), PointsAlongLines(), LineCrossings(), GreatCircleCourse(), GreatCircleDestination()):
            self.addAlgorithm(alg)

    def canBeActivated(self):  # noqa: N802 - QGIS's name
        # Without the Python package the algorithms cannot run; QGIS then
        # lists the provider as inactive, with warningMessage() as the reason.
        return package_problem() is None

    def warningMessage(self):  # noqa: N802 - QGIS's name
        return package_problem() or ""
