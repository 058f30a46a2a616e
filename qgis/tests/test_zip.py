"""The plugin zip as QGIS's installer takes it."""

import configparser
import os
import zipfile

import pytest

ZIP = os.environ.get("GLYPHLINE_QGIS_ZIP")


@pytest.fixture(scope="module")
def archive():
    with zipfile.ZipFile(ZIP) as z:
        yield z


def test_one_top_level_folder_named_like_the_module(archive):
    names = archive.namelist()
    assert {n.split("/")[0] for n in names} == {"glyphline_qgis"}
    for required in ("__init__.py", "metadata.txt", "provider.py", "icon.svg"):
        assert f"glyphline_qgis/{required}" in names
    # The compiled package is not shipped: the installed one is used.
    assert not [n for n in names if n.endswith((".so", ".pyd", ".pyc"))]


def test_metadata_has_what_qgis_requires_and_the_project_version(archive):
    meta = configparser.ConfigParser()
    meta.read_string(archive.read("glyphline_qgis/metadata.txt").decode("utf-8"))
    general = meta["general"]
    assert general["name"] == "glyphline"
    assert general["version"] == os.environ["GLYPHLINE_VERSION"]
    assert general["qgisMinimumVersion"] == "3.22"
    assert general["hasProcessingProvider"] == "yes"
    for key in ("description", "about", "author", "email", "repository"):
        assert general[key].strip(), key


def test_plugin_version_is_the_package_version(archive):
    import glyphline

    meta = configparser.ConfigParser()
    meta.read_string(archive.read("glyphline_qgis/metadata.txt").decode("utf-8"))
    assert meta["general"]["version"] == glyphline.__version__
