#pragma once

// What the conversion needs around GDAL: its drivers, its messages kept as
// reasons, owned dataset handles and its progress callbacks.

#include <gdal.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace terrafold::dem {

// Registers GDAL's drivers once per process.
void registerGdalDrivers();

// While it lives, GDAL's messages are kept here instead of going to stderr:
// the command line prints its own one-line reasons. The last failure's text
// is what a reason quotes.
class GdalMessageCapture {
public:
    GdalMessageCapture();
    ~GdalMessageCapture();
    GdalMessageCapture(const GdalMessageCapture&) = delete;
    GdalMessageCapture& operator=(const GdalMessageCapture&) = delete;

    // The last error GDAL reported, or `fallback` when it reported none.
    std::string lastError(const std::string& fallback) const;
    void clear();

private:
    static void CPL_STDCALL keep(CPLErr level, CPLErrorNum number, const char* message);
    std::string lastError_;
};

struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
// A dataset closed when its owner goes.
using DatasetHandle = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// GDAL's progress callback shape over a std::function-like target: the
// fraction of one step mapped into [start, start + share] of the whole.
struct ProgressSpan {
    const std::function<void(double)>* report = nullptr;
    double start = 0;
    double share = 1;

    void operator()(double fraction) const;
};
int CPL_STDCALL reportGdalProgress(double fraction, const char* message, void* progressSpan);

}  // namespace terrafold::dem
