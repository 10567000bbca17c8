#pragma once
// Asking the user for a file to read: the platform's picker where it has one (the browser's file
// chooser, which on a phone also offers the camera for pictures), else the path prompt of the
// desktop. The answer comes later, while the app goes on drawing; Cancel calls nothing. A file
// over the request's limit is refused here with its name, before anything reads it. `onFile`
// reads the file before it returns: the browser's copy is removed then.
//
//     pickFile(ctx.navigation, ctx.native, {.title = "Project file", .accept = ".quellon",
//                                            .onFile = [](const PickedFile& file) { ... }});

#include <functional>
#include <string>

#include "platform/NativeServices.h"

namespace quellon {

class SeceneController;

struct FileQuestion {
    std::string title;        // the prompt's title and the title of its alerts
    std::string text;         // the prompt's first text (a folder to start from)
    std::string noPath = "Please enter the file's path";  // the prompt's refusal of no path
    std::string accept;       // the picker's filter, "image/*,application/pdf"
    size_t maxBytes = 0;      // 0: no limit
    std::string tooLarge;     // what is said of a file over the limit, after its name
    bool pdfAsPicture = false;  // see FilePickRequest
    std::function<void(const PickedFile&)> onFile;
};

void pickFile(SeceneController& scenes, NativeServices& native, FileQuestion question);

}  // namespace quellon
