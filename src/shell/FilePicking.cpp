/*
 * Gets one file from the user and hands it to the question's callback. Where the platform has a
 * picker, the request goes there and its result is checked for a problem and for size; elsewhere a
 * text prompt asks for a path. Both answers arrive later, so the callbacks own what they need of
 * the question.
 */
#include "shell/FilePicking.h"

#include "shell/SeceneController.h"

namespace quellon {

namespace {

std::string trimmed(const std::string& text) {
    // For " /a/b.pdf\n" first is 1 and the last kept index 8, so 8 characters remain.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void askForPath(SeceneController& scenes, FileQuestion question) {
    TextInputRequest request;
    request.title = question.title;
    request.text = question.text;
    // A non-empty result refuses the path; one ending in a slash names a folder, not a file.
    request.check = [noPath = question.noPath](const std::string& path) {
        const std::string given = trimmed(path);
        return given.empty() || given.back() == '/' ? noPath : std::string();
    };
    request.onText = [onFile = std::move(question.onFile)](std::optional<std::string> path) {
        if (!path || !onFile) return;
        const std::filesystem::path file = trimmed(*path);
        onFile(PickedFile{file, file.filename().string(), 0});
    };
    scenes.popTextInput(std::move(request));
}

}  // namespace

void pickFile(SeceneController& scenes, NativeServices& native, FileQuestion question) {
    if (!native.picksFiles()) {
        askForPath(scenes, std::move(question));
        return;
    }
    FilePickRequest request;
    request.accept = question.accept;
    request.maxBytes = question.maxBytes;
    request.pdfAsPicture = question.pdfAsPicture;
    // The fields above are copied before the question is moved in here. The native services are
    // held by reference and must outlive the pick.
    request.onPicked = [&native, question = std::move(question)](const PickedFile& file) {
        if (!file.problem.empty()) {
            native.showAlert(question.title, file.name + ": " + file.problem, {"OK"});
            return;
        }
        // An empty path without a problem means the file was over the limit.
        if (file.path.empty()) {
            native.showAlert(question.title, file.name + " " + question.tooLarge, {"OK"});
            return;
        }
        if (question.onFile) question.onFile(file);
    };
    native.pickFile(std::move(request));
}

}  // namespace quellon
