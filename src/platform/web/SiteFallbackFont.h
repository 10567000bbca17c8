#pragma once
// The fallback font's file in a browser page: a file of the site (fonts/ beside the app), which
// the page fetches only when a text first needs it (web/pre.js; the service worker keeps it for
// offline use once fetched) and writes where the resources are.

#include <memory>

#include "platform/FallbackFont.h"

namespace quellon {

std::unique_ptr<FallbackFont::Source> siteFallbackFont();

}  // namespace quellon
