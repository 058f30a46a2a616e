"""The reference the module is checked against: the shared library's C exports,
called through ctypes exactly as a host calls them."""

import ctypes
import os
import pathlib
import shutil

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def library_path():
    path = os.environ.get("GLYPHLINE_LIBRARY", str(ROOT / "build" / "native" / "libglyphline.so"))
    if not os.path.exists(path):
        pytest.exit(f"the shared library {path} is missing: build the native preset or set GLYPHLINE_LIBRARY", 2)
    return path


class PtXY(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double)]


class SegXY(ctypes.Structure):
    _pack_ = 1
    _fields_ = [(n, ctypes.c_double) for n in ("x1", "y1", "x2", "y2")]


D = ctypes.c_double
I = ctypes.c_int32
PD = ctypes.POINTER(D)
PI = ctypes.POINTER(I)
PP = ctypes.POINTER(PtXY)
PS = ctypes.POINTER(SegXY)


def declare(lib):
    """Signatures of the fifteen exports, as in glyphline.h."""
    sig = {
        "AddContc": (None, [PP, PI, D, D]),
        "BuildEqPtListc": (None, [PP, I, PD, PD, D, PI]),
        "GetSegLen": (D, [D, D, D, D, D]),
        "InitContc": (None, [PP, PI, PP, I]),
        "SortPolys": (None, [D, I, PS, PS]),
        "BuildEqPtListv": (None, [PP, I, PD, PD, D, PI, D, I]),
        "doBezier": (None, [I, PI, PP, I, PP, PD, PD, PD, PD, PI]),
        "getang1": (D, [D, D]),
        "initbez": (I, [I, I]),
        "getang": (D, [D, D]),
        "chkint": (I, []),
        "LineInters": (I, [D] * 8 + [I, PD, PD]),
        "RotateNode": (I, [PD, PD, D, D]),
        "sphGetbrg": (D, [D, D, D, D]),
        "sphGetpt": (I, [D, D, D, D, PD, PD]),
    }
    for name, (res, args) in sig.items():
        f = getattr(lib, name)
        f.restype = res
        f.argtypes = args
    return lib


def as_points(a):
    """A C-contiguous (n, 2) float64 array as a PtXY pointer (the array must stay alive)."""
    return a.ctypes.data_as(PP)


def as_segments(a):
    return a.ctypes.data_as(PS)


@pytest.fixture(scope="session")
def clib():
    """The exports of the shared library, loaded once for the session. Its module
    state is whatever earlier tests left: only stateless calls, or sequences
    that set the state first, compare with it."""
    return declare(ctypes.CDLL(library_path()))


@pytest.fixture
def fresh_clib(tmp_path):
    """The exports of a fresh load of the library, module state zero: a copy of
    the file under a new name is loaded as a separate library."""
    copy = tmp_path / "libglyphline_fresh.so"
    shutil.copyfile(library_path(), copy)
    return declare(ctypes.CDLL(str(copy)))


def bits(a):
    """The bit patterns of a float64 array (NaN payloads and -0 included)."""
    return np.ascontiguousarray(a, dtype=np.float64).view(np.uint64)


def assert_same_bits(got, want):
    got = np.asarray(got, dtype=np.float64)
    want = np.asarray(want, dtype=np.float64)
    assert got.shape == want.shape, (got.shape, want.shape)
    differ = bits(got) != bits(want)
    assert not differ.any(), f"{differ.sum()} values differ, first at {np.argwhere(differ)[0]}: " \
        f"{got[tuple(np.argwhere(differ)[0])]!r} != {want[tuple(np.argwhere(differ)[0])]!r}"


SPECIAL = np.array([0.0, -0.0, 1.0, -1.0, 1e-300, -1e-300, 1e300, np.inf, -np.inf, np.nan, 1e-5, 5e-5])


def seeded_reals(rng, n, scale=100.0, special=0.1):
    """n doubles: mostly ordinary values of a few sizes, some integers (ties,
    axis-aligned cases) and a share of special values."""
    x = rng.normal(scale=scale, size=n) * 10.0 ** rng.integers(-3, 3, size=n)
    ints = rng.random(n) < 0.2
    x[ints] = rng.integers(-3, 4, size=ints.sum())
    sp = rng.random(n) < special
    x[sp] = rng.choice(SPECIAL, size=sp.sum())
    return x
