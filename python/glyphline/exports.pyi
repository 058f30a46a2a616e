from typing import Any, NamedTuple, Optional, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

ArrayLike = npt.ArrayLike
FloatArray = npt.NDArray[np.float64]
Real = Union[float, int, np.floating, np.integer]

MAX_LIST_POINTS: int
MAX_PIECE_VERTICES: int
CROSS: int
NO_CROSSING: int
DISJOINT: int
SECOND_IN_FIRST: int
FIRST_IN_SECOND: int
OVERLAP: int

class State:
    def __init__(self) -> None: ...
    @property
    def vertex_count(self) -> int: ...
    @property
    def carried(self) -> int: ...
    @property
    def turns(self) -> FloatArray: ...
    def init_contour(self, buffer: FloatArray, carry: int, previous: ArrayLike, n_previous: int) -> int: ...
    def add_vertex(self, buffer: FloatArray, count: int, x: float, y: float) -> int: ...

class BendStats(NamedTuple):
    max_turn: float
    min_dir: float
    max_dir: float
    run_bend: float

class PieceStats(NamedTuple):
    max_turn: float
    min_dir: float
    max_dir: float
    run_bend: float
    pieces: int

class Chain(NamedTuple):
    points: FloatArray
    closed: bool
    segments: npt.NDArray[np.int64]
    reversed: npt.NDArray[np.bool_]

class ChainList(list[Chain]):
    dropped: npt.NDArray[np.int64]

@overload
def bearing(dx: Real, dy: Real) -> float: ...
@overload
def bearing(dx: ArrayLike, dy: ArrayLike) -> Union[float, FloatArray]: ...
@overload
def folded_direction(dx: Real, dy: Real) -> float: ...
@overload
def folded_direction(dx: ArrayLike, dy: ArrayLike) -> Union[float, FloatArray]: ...
def rotate(x: ArrayLike, y: ArrayLike, length: ArrayLike, angle: ArrayLike) -> Tuple[Any, Any]: ...
def segment_length(segments: ArrayLike) -> Union[float, FloatArray]: ...
def line_length(line: ArrayLike) -> float: ...
def intersect(a: ArrayLike, b: ArrayLike, mode: int = ...) -> Tuple[Any, FloatArray]: ...
def chain_order(segments: ArrayLike, scale: float = ...) -> FloatArray: ...
def all_chains(
    segments: ArrayLike, scale: float = ..., *, junctions: str = ..., drop_zero_length: bool = ...
) -> ChainList: ...
def smooth_pieces(
    line: ArrayLike, piece_vertices: int = ..., carry: int = ..., steps: int = ..., *, state: Optional[State] = ...
) -> Tuple[FloatArray, PieceStats]: ...
def bezier(
    control_points: ArrayLike,
    steps: int,
    *,
    state: Optional[State] = ...,
    out: Optional[FloatArray] = ...,
    count: int = ...,
    min_dir: float = ...,
    max_dir: float = ...,
) -> Tuple[Union[FloatArray, int], BendStats]: ...
def equal_points(line: ArrayLike, spacing: float) -> FloatArray: ...
def bend_points(
    line: ArrayLike, spacing: float, factor: float = ..., side: int = ..., *, state: Optional[State] = ...
) -> FloatArray: ...
@overload
def course(lon1: Real, lat1: Real, lon2: Real, lat2: Real) -> float: ...
@overload
def course(lon1: ArrayLike, lat1: ArrayLike, lon2: ArrayLike, lat2: ArrayLike) -> Union[float, FloatArray]: ...
def destination(lon: ArrayLike, lat: ArrayLike, distance: ArrayLike, course: ArrayLike) -> Tuple[Any, Any]: ...
