"""Great-circle course and destination through processing.run, against
pyproj's geodesics on the same sphere."""

import pytest
from conftest import make_layer, read_layer, run
from osgeo import ogr
from shapely.geometry import Point

R = 6371008.8
CITIES = [  # name, lon, lat, target lon, target lat, course, distance (m)
    ("Paris", 2.3522, 48.8566, -74.0060, 40.7128, 291.0, 5_837_000.0),
    ("Auckland", 174.7633, -36.8485, -149.5585, -17.5516, 80.0, 4_100_000.0),  # over the antimeridian
    ("Quito", -78.4678, -0.1807, 0.0, 89.0, 0.0, 1_000.0),
]
FIELDS = (("name", ogr.OFTString), ("lon2", ogr.OFTReal), ("lat2", ogr.OFTReal), ("crs_", ogr.OFTReal),
          ("dist", ogr.OFTReal))


@pytest.fixture(scope="module")
def cities(tmp_path_factory):
    d = tmp_path_factory.mktemp("cities")
    feats = [((n, lo2, la2, c, dist), Point(lo, la)) for n, lo, la, lo2, la2, c, dist in CITIES]
    return make_layer(d / "cities.gpkg", feats, "EPSG:4326", kind="Point", fields=FIELDS)


@pytest.fixture(scope="module")
def cities_mercator(tmp_path_factory, cities):
    import subprocess

    path = tmp_path_factory.mktemp("cities") / "cities_3857.gpkg"
    subprocess.run(["ogr2ogr", "-t_srs", "EPSG:3857", str(path), str(cities)], check=True)
    return path


@pytest.mark.parametrize("layer", ["cities", "cities_mercator"])
def test_course_and_distance_agree_with_pyproj_on_the_sphere(qgis_app, request, tmp_path, layer):
    from pyproj import Geod

    out = tmp_path / "course.gpkg"
    run("course", {"INPUT": str(request.getfixturevalue(layer)), "TARGET_LON": '"lon2"', "TARGET_LAT": '"lat2"',
                   "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    geod = Geod(a=R, b=R)
    for (attrs, _), (name, lo, la, lo2, la2, _c, _d) in zip(rows, CITIES):
        az, _, dist = geod.inv(lo, la, lo2, la2)
        assert attrs["name"] == name
        assert attrs["course"] == pytest.approx(az % 360, abs=1e-8)
        assert attrs["distance"] == pytest.approx(dist, abs=1e-6)


def test_destination_points_and_tracks(qgis_app, cities, cities_mercator, tmp_path):
    from pyproj import Geod

    geod = Geod(a=R, b=R)
    out = tmp_path / "dest.gpkg"
    run("destination", {"INPUT": str(cities), "COURSE": '"crs_"', "DISTANCE": '"dist"', "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    for (attrs, geom), (_, lo, la, _lo2, _la2, c, d) in zip(rows, CITIES):
        lon, lat, _ = geod.fwd(lo, la, c, d)
        assert attrs["dest_lon"] == pytest.approx(lon, abs=1e-9)
        assert attrs["dest_lat"] == pytest.approx(lat, abs=1e-9)
        assert (geom.x, geom.y) == (attrs["dest_lon"], attrs["dest_lat"])

    # From a Web Mercator layer the destination comes back in Web Mercator.
    out = tmp_path / "dest_3857.gpkg"
    run("destination", {"INPUT": str(cities_mercator), "COURSE": '"crs_"', "DISTANCE": '"dist"', "OUTPUT": str(out)})
    rows_m, crs = read_layer(out)
    assert crs == ("EPSG", "3857")
    assert rows_m[0][0]["dest_lon"] == pytest.approx(rows[0][0]["dest_lon"], abs=1e-9)
    assert abs(rows_m[0][1].x) > 1000  # metres, not degrees

    # Tracks: a vertex at least every 500 km, on the great circle, and the
    # one over the antimeridian runs on past 180 degrees without a jump.
    out = tmp_path / "tracks.gpkg"
    run("destination", {"INPUT": str(cities), "COURSE": '"crs_"', "DISTANCE": '"dist"', "LINES": True,
                        "STEP": 500000.0, "OUTPUT": str(out)})
    rows, crs = read_layer(out)
    assert crs == ("EPSG", "4326")
    for (attrs, line), (_, lo, la, _lo2, _la2, c, d) in zip(rows, CITIES):
        xy = list(line.coords)
        assert xy[0] == pytest.approx((lo, la))
        assert len(xy) - 1 == max(1, -(-d // 500000))
        for x, y in xy[1:]:
            az, _, _ = geod.inv(lo, la, x, y)
            assert az % 360 == pytest.approx(c, abs=1e-6)
        assert all(abs(b[0] - a[0]) < 30 for a, b in zip(xy, xy[1:]))
    auckland = list(rows[1][1].coords)
    assert auckland[-1][0] > 180 and auckland[-1][0] - 360 == pytest.approx(rows[1][0]["dest_lon"], abs=1e-9)


def test_missing_values_give_empty_fields(qgis_app, cities, tmp_path):
    out = tmp_path / "none.gpkg"
    run("course", {"INPUT": str(cities), "TARGET_LON": "NULL", "TARGET_LAT": '"lat2"', "OUTPUT": str(out)})
    rows, _ = read_layer(out)
    assert all(a["course"] is None and a["distance"] is None and g is not None for a, g in rows)
