from typing import Any, List, NamedTuple, Optional, Tuple, overload

import numpy as np
import numpy.typing as npt
from shapely.geometry import LineString, MultiLineString

EARTH_RADIUS: float

# A geometry, None, a sequence of them, a GeoSeries or a pandas Series; the
# result is of the same kind.
Geometries = Any
CRSLike = Any

def line_coords(line: LineString) -> npt.NDArray[np.float64]: ...
def smooth(
    geometry: Geometries,
    piece_vertices: int = ...,
    carry: int = ...,
    steps: int = ...,
    *,
    crs: CRSLike = ...,
    on_invalid: str = ...,
) -> Geometries: ...
def bezier_curve(geometry: Geometries, steps: int = ..., *, crs: CRSLike = ..., on_invalid: str = ...) -> Geometries: ...
def space(geometry: Geometries, spacing: float, *, crs: CRSLike = ..., on_invalid: str = ...) -> Geometries: ...
def space_bends(
    geometry: Geometries,
    spacing: float,
    factor: float = ...,
    side: int = ...,
    *,
    crs: CRSLike = ...,
    on_invalid: str = ...,
) -> Geometries: ...
def length(geometry: Geometries, *, crs: CRSLike = ..., on_invalid: str = ...) -> Any: ...
def chains(
    geometry: Geometries,
    tolerance: float = ...,
    *,
    crs: CRSLike = ...,
    junctions: str = ...,
    drop_zero_length: bool = ...,
) -> MultiLineString: ...
def chain_order(geometry: Geometries, tolerance: float = ..., *, crs: CRSLike = ...) -> MultiLineString: ...
@overload
def course(lon1: float, lat1: float, lon2: float, lat2: float) -> float: ...
@overload
def course(lon1: npt.ArrayLike, lat1: npt.ArrayLike, lon2: npt.ArrayLike, lat2: npt.ArrayLike) -> Any: ...
def destination(
    lon: npt.ArrayLike, lat: npt.ArrayLike, course: npt.ArrayLike, distance: npt.ArrayLike,
    radius: npt.ArrayLike = ...,
) -> Tuple[Any, Any]: ...

class SmoothStats(NamedTuple):
    points: int
    pieces: int
    max_turn: float
    min_dir: Optional[float]
    max_dir: Optional[float]
    run_bend: float

def smooth_with_stats(
    geometry: Any, piece_vertices: int = ..., carry: int = ..., steps: int = ..., *, crs: CRSLike = ...
) -> Tuple[Any, SmoothStats]: ...

POINT_ALONG: np.dtype
CROSSING: np.dtype

def points_along(
    geometry: Any, spacing: float, *, bends: bool = ..., factor: float = ..., side: int = ..., crs: CRSLike = ...
) -> npt.NDArray[np.void]: ...

class ChainLine(NamedTuple):
    line: LineString
    closed: bool
    segments: npt.NDArray[np.int64]
    sources: npt.NDArray[np.int64]

def chain_lines(
    geometry: Geometries,
    tolerance: float = ...,
    *,
    crs: CRSLike = ...,
    junctions: str = ...,
    drop_zero_length: bool = ...,
) -> Tuple[List[ChainLine], npt.NDArray[np.int64]]: ...
def crossings(first: Geometries, second: Geometries, *, crs: CRSLike = ...) -> npt.NDArray[np.void]: ...
