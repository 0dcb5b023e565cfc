// Writes a zip pack with fixed timestamps so the same entries always give
// the same bytes.
#pragma once

#include "PictureWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace brinzel::content
{

class PackWriter
{
public:
    // Already-compressed data (JPEG, PNG, Ogg) is stored; the rest deflated.
    void add(std::string name, Bytes data);
    void write(const std::string& path) const;
    const std::vector<std::pair<std::string, Bytes>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Bytes>> entries_;
};

} // namespace brinzel::content
