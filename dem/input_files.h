#pragma once

// Which files the inputs consist of, so that nothing convert writes lands on
// one of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dem/source_rasters.h"

namespace terrafold::dem {

// A file as the system tells it apart, whatever path names it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Whether two identities are one file. An inode number is unique only
// within its file system: an output on another one may well share an
// input's number without being that input.
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// An output that is one of an input's files.
struct OutputOverInput {
    std::filesystem::path output;     // as convert would write it
    std::string input;                // the input, as the user gave it
    std::filesystem::path inputFile;  // the input's file it would replace
};

// The first of `outputs` that is the same file as any file of any input
// (GDAL's list for the dataset: the raster, its .hdr, .prj, .aux.xml, world
// file, a virtual dataset's sources). Files are compared by device and
// inode once links are followed, so another spelling of the same path, a
// hard link or a symbolic link to an input is caught as well. Outputs that
// do not exist yet cannot be an input.
std::optional<OutputOverInput> findOutputOverInput(const std::vector<std::filesystem::path>& outputs,
                                                   const std::vector<SourceRaster>& sources);

}  // namespace terrafold::dem
