"""A GeoPackage of lines processed in partitions on a Dask LocalCluster gives
exactly the single-process result. The cluster's workers are threads of this
process (the module releases the GIL, so they run at once); the partitions
and the merge are what is checked, and a few hundred lines show them."""

import sys

import geopandas
import numpy as np
import pytest
from shapely.geometry import LineString

from conftest import ROOT

distributed = pytest.importorskip("distributed")

EXAMPLES = ROOT / "examples"
sys.path.insert(0, str(EXAMPLES))
import dask_contours  # noqa: E402


def contour_like_lines(n, rng):
    """Wandering lines of 4 to 400 vertices (some closed, some with repeated
    vertices), with an attribute."""
    lines = []
    for i in range(n):
        k = int(rng.integers(4, 60 if i % 50 else 400))
        xy = np.cumsum(rng.normal(size=(k, 2)) * 15, axis=0).round(2) + rng.uniform(0, 10000, size=2)
        if i % 7 == 0:
            xy[-1] = xy[0]
        if i % 11 == 0:
            xy[k // 2] = xy[k // 2 - 1]
        lines.append(LineString(xy))
    return geopandas.GeoDataFrame({"level": np.arange(n) % 37 * 20, "name": [f"l{i}" for i in range(n)]},
                                  geometry=lines, crs="EPSG:32633")


@pytest.fixture(scope="module")
def gpkg(tmp_path_factory):
    path = tmp_path_factory.mktemp("dask") / "lines.gpkg"
    contour_like_lines(300, np.random.default_rng(18)).to_file(path, layer="lines", driver="GPKG")
    return str(path)


def test_partitions_on_a_local_cluster_give_the_single_process_result(gpkg):
    whole = geopandas.read_file(gpkg, layer="lines")
    single = dask_contours.process(whole, spacing=40.0)

    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=1, threads_per_worker=2, processes=False, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        parted = dask_contours.run(client, gpkg, "lines", partitions=7, spacing=40.0)

    assert list(parted.index) == list(single.index) == list(range(300))
    assert list(parted.columns) == list(single.columns)
    assert (parted["level"] == single["level"]).all() and (parted["name"] == single["name"]).all()
    for column in ("geometry", "marks"):
        got = [g.wkb for g in parted[column]]
        want = [g.wkb for g in single[column]]
        assert got == want, column
    # The work was real: lines were smoothed (more points than vertices) and
    # marks placed along them.
    assert sum(len(g.coords) for g in single.geometry) > 2 * sum(len(g.coords) for g in whole.geometry)
    assert all(len(m.geoms) >= 1 for m in single["marks"])


def test_written_layers_read_back(gpkg, tmp_path):
    frame = dask_contours.process_rows(gpkg, "lines", 100, 160, spacing=25.0)
    out = tmp_path / "out.gpkg"
    dask_contours.write(frame, str(out))
    smooth = geopandas.read_file(out, layer="smooth")
    marks = geopandas.read_file(out, layer="marks")
    assert len(smooth) == len(marks) == 60
    assert list(smooth["name"]) == [f"l{i}" for i in range(100, 160)]
    assert smooth.geometry.iloc[5].equals(frame.geometry.iloc[5])
    assert marks.geometry.iloc[5].equals(frame["marks"].iloc[5])
