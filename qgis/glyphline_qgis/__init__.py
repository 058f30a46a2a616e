"""glyphline's Processing algorithms for QGIS.

QGIS calls classFactory() when the plugin is enabled; the provider's
algorithms then appear in the Processing toolbox under "glyphline", in
graphical models and in qgis_process as glyphline:<name>.
"""


def classFactory(iface):  # noqa: N802 - the name QGIS looks for
    from .plugin import GlyphlinePlugin

    return GlyphlinePlugin(iface)
