/*
 * Looks pages up in the compiled table and inflates their gzip data. find_page is a linear search
 * by exact path that returns the entry by value. inflate_gzip runs a fresh Inflater for each call,
 * which owns one zlib stream for its lifetime and decodes the whole input in 16 KiB chunks.
 */
#include "shell/page_table.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tq {
namespace {

// Adding 16 to the window bits makes zlib expect a gzip header and trailer.
constexpr int gzip_window_bits = 16 + MAX_WBITS;

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&stream_, gzip_window_bits) != Z_OK) throw std::runtime_error("zlib cannot start");
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // inflateEnd also runs when run throws, since the temporary Inflater is destroyed during
    // unwinding.
    ~Inflater() { inflateEnd(&stream_); }

    std::string run(std::string_view compressed) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        stream_.avail_in = static_cast<uInt>(compressed.size());
        std::string out;
        std::array<char, 16384> chunk{};
        int status = Z_OK;
        // Loops while inflate keeps returning Z_OK; each pass appends however much of the chunk
        // was filled.
        while (status == Z_OK) {
            stream_.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream_.avail_out = static_cast<uInt>(chunk.size());
            status = inflate(&stream_, Z_NO_FLUSH);
            out.append(chunk.data(), chunk.size() - stream_.avail_out);
        }
        // Input that ends early, is not gzip, or leaves bytes after the first gzip member all
        // throw.
        if (status != Z_STREAM_END || stream_.avail_in != 0) throw std::runtime_error("damaged page data");
        return out;
    }

private:
    z_stream stream_{};
};

}  // namespace

std::optional<PageEntry> find_page(PageTable table, std::string_view path) {
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const PageEntry& entry) { return entry.path == path; });
    if (found == table.end()) return std::nullopt;
    return *found;
}

std::string inflate_gzip(std::string_view compressed) { return Inflater().run(compressed); }

}  // namespace tq
