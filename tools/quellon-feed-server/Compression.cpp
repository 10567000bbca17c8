/*
 * Both functions build the whole answer in memory and return it only once the encoder has reached
 * the end of its stream, so a caller never gets a truncated one. gzip runs in a single call into a
 * buffer sized beforehand; brotli takes its input in blocks and is drained after each, so a long
 * run can be abandoned part-way.
 */
#include "Compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace quellon::feed {

std::optional<std::string> gzipCompress(std::string_view bytes) {
    // zlib counts its input in a uInt: a longer buffer would be cut by the cast below and only
    // partly compressed.
    if (bytes.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    // 15 window bits, +16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // The bound depends on the settings made by deflateInit2, so it is asked for afterwards; it
    // leaves room for one Z_FINISH call to complete.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> brotliCompress(std::string_view bytes, int quality,
                                          const std::function<bool()>& keepGoing) {
    std::unique_ptr<BrotliEncoderState, void (*)(BrotliEncoderState*)> encoder(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), BrotliEncoderDestroyInstance);
    if (!encoder) return std::nullopt;
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, static_cast<uint32_t>(quality));
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, BROTLI_MAX_WINDOW_BITS);
    if (bytes.size() <= std::numeric_limits<uint32_t>::max())
        BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT, static_cast<uint32_t>(bytes.size()));
    constexpr size_t kBlock = 256 * 1024;
    std::string out;
    const auto* next = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    for (;;) {
        if (keepGoing && !keepGoing()) return std::nullopt;
        size_t available = std::min(left, kBlock);
        const size_t offered = available;
        // 600 KiB goes in as 256 and 256 with PROCESS, then 88 with FINISH; empty input finishes
        // at once. After FINISH no new input may be added, and none is, as `left` only shrinks.
        const BrotliEncoderOperation operation = left <= kBlock ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
        size_t room = 0;
        if (!BrotliEncoderCompressStream(encoder.get(), operation, &available, &next, &room, nullptr, nullptr))
            return std::nullopt;
        // The encoder may take less than it was offered; the rest is offered again next round.
        left -= offered - available;
        size_t size = 0;
        while (const uint8_t* produced = BrotliEncoderTakeOutput(encoder.get(), &size)) {
            if (size == 0) break;
            out.append(reinterpret_cast<const char*>(produced), size);
        }
        // True only once all output has been taken, hence after the drain.
        if (BrotliEncoderIsFinished(encoder.get())) return out;
    }
}

}  // namespace quellon::feed
