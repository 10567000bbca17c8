#pragma once
// Whole-buffer compression for the feed server's web site: gzip (zlib) and brotli, the two
// content codings browsers accept. Each returns nothing when the library fails.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellon::feed {

// gzip at zlib's best level, with no file name and a zero time stamp in its header: the same
// bytes give the same answer.
std::optional<std::string> gzipCompress(std::string_view bytes);

// brotli at `quality` (0..11) with brotli's largest standard window. At the best quality this
// takes about a minute for 8 MB: `keepGoing` is asked between blocks of the input, and false
// gives up (nothing returned).
std::optional<std::string> brotliCompress(std::string_view bytes, int quality,
                                          const std::function<bool()>& keepGoing = {});

}  // namespace quellon::feed
