#pragma once
// `quellon export` run inside the test's process over a test's folders.

#include <filesystem>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/ExportCommand.h"

namespace quellon::test {

// Runs `request` into `out`, in the format its ending names (".csv", ".quellon", else PDF), over
// the folders of `root` with the resources in root/resources: the exit status, and in
// `complaint` what the export wrote on its error output.
inline int exportInto(ExportRequest request, const std::filesystem::path& out, const std::filesystem::path& root,
                      std::string& complaint) {
    const std::string ending = out.extension().string();
    request.format = ending == ".csv"       ? ExportRequest::Format::Csv
                     : ending == ".quellon" ? ExportRequest::Format::Quellon
                                            : ExportRequest::Format::Pdf;
    request.out = out.string();
    request.dirs = testDirectories(root, root / "resources");
    std::ostringstream said, complained;
    const int status = runExport(request, said, complained);
    complaint = complained.str();
    return status;
}

}  // namespace quellon::test
