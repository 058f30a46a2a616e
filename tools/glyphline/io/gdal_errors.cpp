#include "gdal_errors.h"

#include <cstdio>
#include <mutex>

#include <cpl_error.h>
#include <gdal.h>
#include <ogrsf_frmts.h>

#include "messages.h"

namespace gltool {

namespace {

// The first error since resetGdalErrors. GDAL keeps only the last message
// of any level, and a warning after an error replaces it, so a read error
// followed by a warning on the same feature would otherwise go unseen.
std::mutex errorsLock;
std::string firstError;
bool haveError = false;

std::string oneLine(std::string msg)
{
    msg = userPaths(msg);
    for (char &c : msg)
        if (c == '\n' || c == '\r') c = ' ';
    return msg;
}

void CPL_STDCALL handler(CPLErr level, CPLErrorNum, const char *msg)
{
    // Errors are left to the caller, which names the file, layer and feature.
    if (level == CE_Warning) warn("(GDAL) " + oneLine(msg ? msg : ""));
    if (level >= CE_Failure) {
        const std::lock_guard<std::mutex> hold(errorsLock);
        if (!haveError) firstError = oneLine(msg ? msg : "");
        haveError = true;
    }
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
    return oneLine(CPLGetLastErrorMsg());
}

void resetGdalErrors()
{
    CPLErrorReset();
    const std::lock_guard<std::mutex> hold(errorsLock);
    firstError.clear();
    haveError = false;
}

std::optional<std::string> gdalErrorSinceReset()
{
    const std::lock_guard<std::mutex> hold(errorsLock);
    if (!haveError) return std::nullopt;
    return firstError;
}

}  // namespace gltool
