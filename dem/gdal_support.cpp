#include "dem/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "dem/stop_check.h"

namespace terrafold::dem {

void registerGdalDrivers()
{
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

void limitGdalBlockCache() { GDALSetCacheMax64(kGdalBlockCacheBytes); }

GdalThreadsSetting::GdalThreadsSetting(int threads)
{
    if (const char* previous = CPLGetConfigOption("GDAL_NUM_THREADS", nullptr)) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    CPLSetConfigOption("GDAL_NUM_THREADS", std::to_string(threads).c_str());
}

GdalThreadsSetting::~GdalThreadsSetting()
{
    CPLSetConfigOption("GDAL_NUM_THREADS", hadPrevious_ ? previous_.c_str() : nullptr);
}

GdalMessageCapture::GdalMessageCapture() : previousUserData_(CPLGetErrorHandlerUserData())
{
    previousHandler_ = CPLSetErrorHandlerEx(&GdalMessageCapture::keep, this);
}

GdalMessageCapture::~GdalMessageCapture() { CPLSetErrorHandlerEx(previousHandler_, previousUserData_); }

std::string GdalMessageCapture::lastError(const std::string& fallback) const
{
    std::lock_guard lock{mutex_};
    return lastError_.empty() ? fallback : lastError_;
}

void GdalMessageCapture::clear()
{
    std::lock_guard lock{mutex_};
    lastError_.clear();
}

void CPL_STDCALL GdalMessageCapture::keep(CPLErr level, CPLErrorNum, const char* message)
{
    if (level < CE_Failure || message == nullptr) return;  // warnings and debug text are not failures
    auto* capture = static_cast<GdalMessageCapture*>(CPLGetErrorHandlerUserData());
    std::lock_guard lock{capture->mutex_};
    capture->lastError_ = message;
    // One line: GDAL's texts sometimes carry a line break.
    std::replace(capture->lastError_.begin(), capture->lastError_.end(), '\n', ' ');
}

void ProgressSpan::operator()(double fraction) const
{
    if (report != nullptr && *report) (*report)(start + share * std::clamp(fraction, 0.0, 1.0));
}

int CPL_STDCALL reportGdalProgress(double fraction, const char*, void* progressSpan)
{
    (*static_cast<const ProgressSpan*>(progressSpan))(fraction);
    return conversionStopSignal() == 0 ? TRUE : FALSE;
}

}  // namespace terrafold::dem
