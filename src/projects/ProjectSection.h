#pragma once
// A section that a feature above the projects adds to the project screen (the quote): its rows
// for the shown project under its own heading, and the taps on them. The projects own this
// interface and the project screen uses only it; the feature implements it and the App hands its
// maker to the screen, so no include runs up.

#include <functional>
#include <memory>
#include <string>

#include "platform/Value.h"
#include "shell/ScreenContext.h"

namespace quellon {

class ProjectSection {
public:
    virtual ~ProjectSection() = default;

    // The heading the section's rows are listed under.
    virtual std::string heading() const = 0;
    // The section's rows for the project ("category" is the heading).
    virtual Rows rows(long long projectId) const = 0;
    // True when the row was the section's (then it has been handled).
    virtual bool onTap(long long projectId, const Row& row) = 0;
};

// The section for one showing of the project screen; `changed` is called after an edit was
// stored, to show the project again.
using ProjectSectionMaker =
    std::function<std::unique_ptr<ProjectSection>(const ScreenContext& ctx, std::function<void()> changed)>;

}  // namespace quellon
