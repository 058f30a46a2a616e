"""Draws contour lines and their smoothed curves with QGIS's own map renderer,
headless, into a PNG:

    QT_QPA_PLATFORM=offscreen python3 qgis/render.py CONTOURS SMOOTHED OUT.png [WIDTH HEIGHT]

CONTOURS and SMOOTHED are line layers any OGR format holds (the first layer
of each is drawn): the contours thin and grey, the curves in blue over them.
"""

import os
import sys
import tempfile


def main(contours, smoothed, out, size=(1200, 900)):
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    home = tempfile.mkdtemp(prefix="glyphline-render-")
    os.environ.setdefault("XDG_RUNTIME_DIR", home)
    os.chmod(os.environ["XDG_RUNTIME_DIR"], 0o700)
    os.environ.setdefault("QGIS_CUSTOM_CONFIG_PATH", home)

    from qgis.core import (
        QgsApplication,
        QgsLineSymbol,
        QgsMapRendererSequentialJob,
        QgsMapSettings,
        QgsProject,
        QgsRectangle,
        QgsVectorLayer,
    )
    from qgis.PyQt.QtCore import QSize
    from qgis.PyQt.QtGui import QColor

    app = QgsApplication([], False)
    app.initQgis()
    base = curves = job = settings = image = None
    try:
        base = QgsVectorLayer(contours, "contours", "ogr")
        curves = QgsVectorLayer(smoothed, "smoothed", "ogr")
        for layer, path in ((base, contours), (curves, smoothed)):
            if not layer.isValid():
                raise SystemExit(f"render: cannot read {path}")
        # The project owns the layers and closes their files in order.
        QgsProject.instance().addMapLayers([base, curves], False)
        base.renderer().setSymbol(QgsLineSymbol.createSimple({"line_color": "150,150,150", "line_width": "0.3"}))
        curves.renderer().setSymbol(QgsLineSymbol.createSimple({"line_color": "31,94,170", "line_width": "0.6"}))

        settings = QgsMapSettings()
        settings.setLayers([curves, base])  # first is drawn on top
        settings.setDestinationCrs(base.crs())
        settings.setBackgroundColor(QColor(255, 255, 255))
        settings.setOutputSize(QSize(*size))
        extent = QgsRectangle(base.extent())
        extent.combineExtentWith(curves.extent())
        extent.scale(1.05)
        settings.setExtent(extent)

        job = QgsMapRendererSequentialJob(settings)
        job.start()
        job.waitForFinished()
        image = job.renderedImage()
        if not image.save(out, "PNG"):
            raise SystemExit(f"render: cannot write {out}")
    finally:
        del job, settings, image
        QgsProject.instance().removeAllMapLayers()
        app.exitQgis()
    print(f"render: {out} ({size[0]} x {size[1]})")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 6):
        raise SystemExit(__doc__)
    main(*sys.argv[1:4], *([(int(sys.argv[4]), int(sys.argv[5]))] if len(sys.argv) == 6 else []))
