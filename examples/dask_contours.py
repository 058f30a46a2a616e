#!/usr/bin/python3
"""Smooth and space the lines of a GeoPackage on a Dask cluster.

Each task reads one range of rows of the file, smooths every line in pieces
and lists points along the smoothed line with glyphline, and returns its part;
the parts are put back together in the file's order. The result is exactly
what one process gives for the whole file: every line is worked on alone,
with a state of its own.

    # a local cluster of 2 worker processes
    PYTHONPATH=build/native/python:examples python3 examples/dask_contours.py lines.gpkg out.gpkg

    # an existing cluster: every worker needs glyphline installed (cmake --install)
    # and this file on its path, and the GeoPackage at the same path (shared storage)
    python3 examples/dask_contours.py --scheduler tcp://scheduler:8786 /data/lines.gpkg /data/out.gpkg

out.gpkg gets two layers: "smooth" (the smoothed lines, with the input's
attributes) and "marks" (the points along them, one MultiPoint per line).
"""

from __future__ import annotations

import argparse

import fiona
import geopandas
import numpy as np
import pandas

import glyphline.geo as gg


def process(frame: geopandas.GeoDataFrame, spacing: float, piece_vertices: int = 6, carry: int = 1,
            steps: int = 19) -> geopandas.GeoDataFrame:
    """The smoothed lines of `frame` (its attributes kept) and, in column
    "marks", the points every `spacing` along each smoothed line."""
    out = frame.copy()
    out["geometry"] = gg.smooth(frame.geometry, piece_vertices, carry, steps)
    out["marks"] = gg.space(out.geometry, spacing)
    return out


def process_rows(path: str, layer: str | None, start: int, stop: int, **options) -> geopandas.GeoDataFrame:
    """process() on rows start .. stop-1 of a file, indexed by row number."""
    frame = geopandas.read_file(path, layer=layer, rows=slice(start, stop))
    frame.index = pandas.RangeIndex(start, stop)
    return process(frame, **options)


def run(client, path: str, layer: str | None = None, partitions: int = 8, **options) -> geopandas.GeoDataFrame:
    """process() over the whole file, in `partitions` tasks on the client's cluster."""
    with fiona.open(path, layer=layer) as src:
        rows = len(src)
    bounds = np.linspace(0, rows, partitions + 1).astype(int)
    futures = [client.submit(process_rows, path, layer, int(a), int(b), **options, pure=False)
               for a, b in zip(bounds[:-1], bounds[1:]) if b > a]
    return pandas.concat(client.gather(futures))


def write(result: geopandas.GeoDataFrame, path: str) -> None:
    result.drop(columns="marks").to_file(path, layer="smooth", driver="GPKG")
    marks = result[[c for c in result.columns if c not in ("geometry", "marks")]].copy()
    geopandas.GeoDataFrame(marks, geometry=result["marks"], crs=result.crs).to_file(path, layer="marks", driver="GPKG")


def main() -> None:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("input", help="GeoPackage (or any vector file) of lines")
    ap.add_argument("output", help="GeoPackage to write")
    ap.add_argument("--layer", help="input layer (default: the first)")
    ap.add_argument("--spacing", type=float, default=50.0, help="distance between marks, in the data's units")
    ap.add_argument("--partitions", type=int, default=8)
    ap.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    ap.add_argument("--scheduler", help="address of an existing Dask scheduler instead of a local cluster")
    args = ap.parse_args()

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None))
    with client:
        result = run(client, args.input, args.layer, args.partitions, spacing=args.spacing)
    write(result, args.output)
    print(f"{len(result)} lines smoothed and spaced into {args.output}")


if __name__ == "__main__":
    main()
