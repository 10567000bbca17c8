/*
 * Turns two macros into the folder paths the shared helpers build on.
 */
#include "TestSupport.h"

namespace quellon::test {

std::filesystem::path sourceDir() { return QUELLON_SOURCE_DIR; }
std::filesystem::path binaryDir() { return QUELLON_BINARY_DIR; }

}  // namespace quellon::test
