#pragma once
// The files the page hands the app in a browser: the one the user picks in the file chooser
// (the platform's file picker), and a project file shared to the site from another app (Android's
// share sheet, kept by the service worker). The page (web/pre.js) copies a file into the
// temporary folder and queues it; the main loop calls deliver() between frames, which hands each
// one over and then removes the copy. A pick is answered once: a newer pick replaces an
// unanswered one, and a cancelled pick answers nothing.

#include <functional>

#include "platform/NativeServices.h"

namespace quellon {

class PageFiles {
public:
    // `shared` takes a file shared to the site.
    PageFiles(NativeServices& native, std::function<void(const PickedFile&)> shared);
    ~PageFiles();
    PageFiles(const PageFiles&) = delete;
    PageFiles& operator=(const PageFiles&) = delete;

    // Hands over what the page queued; true when something was.
    bool deliver();

private:
    NativeServices& native_;
    std::function<void(const PickedFile&)> shared_;
    int lastPick_ = 0;
    std::function<void(const PickedFile&)> pending_;
};

}  // namespace quellon
