/*
 * Collects named byte buffers in memory and writes them to a zip file in the order they were
 * added. Nothing touches the disk until write, which leaves the entries intact and can be
 * repeated.
 */
#include "PackWriter.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

namespace brinzel::content
{

namespace
{

bool compressed(const std::string& name)
{
    auto ends = [&](const char* ext) {
        std::string e(ext);
        // The length test keeps the subtraction from wrapping on short names; matching is
        // case-sensitive.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".jpg") || ends(".png") || ends(".ogg");
}

} // namespace

void PackWriter::add(std::string name, Bytes data)
{
    // A linear search, so adding n entries costs about n squared comparisons.
    for (const auto& [n, d] : entries_)
        if (n == name) throw std::runtime_error("duplicate pack entry " + name);
    entries_.emplace_back(std::move(name), std::move(data));
}

void PackWriter::write(const std::string& path) const
{
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create pack " + path);
    for (const auto& [name, data] : entries_) {
        // The final 0 leaves ownership here: libzip reads the entry's own memory, which must stay
        // unchanged until zip_close.
        zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
        zip_int64_t index = src ? zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A successful add hands the source to the archive, so it is freed here only on
            // failure.
            if (src) zip_source_free(src);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name + " to " + path);
        }
        auto i = static_cast<zip_uint64_t>(index);
        // 2020-01-01 00:00 in DOS format: fixed so builds are reproducible.
        zip_file_set_dostime(zip, i, 0,
                             static_cast<zip_uint16_t>(((2020 - 1980) << 9) | (1 << 5) | 1), 0);
        zip_set_file_compression(zip, i, compressed(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // Compression and writing happen here, so most I/O errors surface at this point.
    if (zip_close(zip) != 0) {
        // The text belongs to the archive and is copied before the discard.
        std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw std::runtime_error("cannot write pack " + path + ": " + why);
    }
}

} // namespace brinzel::content
