#include "gdal_errors.h"

#include <cstdio>

#include <cpl_error.h>
#include <gdal.h>
#include <ogrsf_frmts.h>

namespace gltool {

namespace {

void CPL_STDCALL handler(CPLErr level, CPLErrorNum, const char *msg)
{
    // Errors are left to the caller, which names the file, layer and feature.
    if (level == CE_Warning) std::fprintf(stderr, "glyphline: warning (GDAL): %s\n", msg);
}

bool allRegistered = false;

}  // namespace

void initGdal()
{
    CPLSetErrorHandler(handler);
    RegisterOGRGeoPackage();
    RegisterOGRShape();
    RegisterOGRGeoJSON();
    RegisterOGRGeoJSONSeq();
    RegisterOGRFlatGeobuf();
    RegisterOGRCSV();
}

bool registerAllDrivers()
{
    if (allRegistered) return false;
    allRegistered = true;
    // (Each driver is registered only if it is not yet.)
    GDALAllRegister();
    return true;
}

std::string lastGdalError()
{
    if (CPLGetLastErrorType() < CE_Failure) return "";
    std::string msg = CPLGetLastErrorMsg();
    for (char &c : msg)
        if (c == '\n' || c == '\r') c = ' ';
    return msg;
}

}  // namespace gltool
