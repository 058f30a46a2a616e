"""Numeric geometry routines for map applications.

Two layers, each with its own units:

:mod:`glyphline.geo`
    For people: shapely geometries, GeoSeries and pandas Series in, the same
    kind out. Lengths, spacings and tolerances in the CRS's own unit, and in
    metres on the ground for longitude/latitude data (geodesics on the CRS's
    ellipsoid, read through pyproj); great circles in degrees east-positive
    and metres on a sphere whose radius is a parameter.
:mod:`glyphline.exports`
    The library's functions over NumPy arrays, bit-identical to its C
    exports and in their units: lengths 100,000 times the coordinate unit,
    chaining tolerances of 1 / (1000 * scale), :func:`~glyphline.exports.destination`
    in radians with longitudes positive west. Its names are also available
    here, at the top level, with the same units.

Examples
--------
>>> import glyphline
>>> glyphline.__version__ == glyphline.exports._core.__version__
True
>>> glyphline.line_length([[0, 0], [3, 4]])  # the exports' unit: 100,000 x
500000.0
>>> from shapely.geometry import LineString
>>> import glyphline.geo
>>> glyphline.geo.length(LineString([(0, 0), (3, 4)]))  # the data's unit
5.0
"""

from __future__ import annotations

from . import exports
from .exports import *  # noqa: F401,F403  (the top-level names are the exports')
from .exports import __all__ as _exports_all
from .exports import _core

#: The library's version: the one version number of the whole project.
__version__: str = _core.__version__

__all__ = ["__version__", "exports", *_exports_all]
