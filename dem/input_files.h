#pragma once

// Which files the inputs consist of, so that nothing convert writes lands on
// one of them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dem/source_rasters.h"

namespace terrafold::dem {

// An output that is one of an input's files.
struct OutputOverInput {
    std::filesystem::path output;     // as convert would write it
    std::string input;                // the input, as the user gave it
    std::filesystem::path inputFile;  // the input's file it would replace
};

// The file on disk that GDAL reads for `name`, one of an input's files: the
// name itself, or for a member of an archive (/vsizip/, /vsigzip/,
// /vsitar/, one inside another, "{ARCHIVE}" braces or not) the archive that
// lies on disk, outermost, up to and including its name. None for what
// lies on no disk (/vsimem/, /vsicurl/ and GDAL's other virtual files) and
// for an archive path whose archive is not there.
std::optional<std::filesystem::path> fileOnDisk(const std::string& name);

// The first of `outputs` that is the same file as any file of any input
// (GDAL's list for the dataset: the raster, its .hdr, .prj, .aux.xml, world
// file, a virtual dataset's sources and theirs, to the bottom), an archive
// member by its archive (fileOnDisk). Files are compared by identity
// (core/io/file_identity.h: device and inode) once links are followed, so
// another spelling of the same path, a hard link or a symbolic link to an
// input is caught as well. Outputs that do not exist yet cannot be an input.
std::optional<OutputOverInput> findOutputOverInput(const std::vector<std::filesystem::path>& outputs,
                                                   const std::vector<SourceRaster>& sources);

}  // namespace terrafold::dem
