#pragma once
// What the command-line sub-commands (`quellon export`, `quellon import`) share: the table form
// of their usage lines, finding a sub-command behind the app's leading options, reading the words
// and options after its name, the answer main gives for it, and the app it reads the documents
// folder with.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"

namespace quellon {

// One form of a sub-command: `quellon COMMAND WORD ARGUMENTS` ("export", "quote",
// "NAME [--internal] [--format csv|pdf] --out FILE"). A command's table of forms is what its
// parser accepts as the word after the command, and what its usage and the app's --help list.
struct CommandForm {
    const char* command;
    const char* word;
    const char* arguments;
};

// "       quellon export quote NAME ...\n" for each form, the first line led by "usage: ".
std::string usageLines(const std::vector<CommandForm>& forms, bool first = true);
// The forms' words as a list for a message: "history, sheet, compare, project or quote".
std::string wordList(const std::vector<CommandForm>& forms);
// The form whose word is `word`; null when there is none.
const CommandForm* formNamed(const std::vector<CommandForm>& forms, std::string_view word);

// The index just after `command` when it is the first word that is not one of the app's leading
// options (--headless, and --documents, --resources, --temp with their values, which go to
// `dirs`). Nothing when the command line is another one, a leading folder option without its
// value included (main reports the app's own option errors).
std::optional<size_t> findSubCommand(const std::vector<std::string>& args, std::string_view command, Directories& dirs);

// The app's folder options (--documents, --resources, --temp with their values) at args[i]: true
// when it is one (i then stands on its value), with `error` set when its value is missing.
bool takeFolderOption(const std::vector<std::string>& args, size_t& i, Directories& dirs, std::string& error);

// The words after a sub-command's name.
struct CommandWords {
    std::vector<std::string> words;  // those that are not options, in order; after "--" all are
    bool help = false;               // --help or -h
};

// A command's own option at args[i]: nothing when it is not one; else "" when it was taken (i
// may step onto its value) or why it is refused.
using CommandOptionReader = std::function<std::optional<std::string>(const std::vector<std::string>& args, size_t& i)>;

// Reads args[i...]: the words, --help, the folder options (into `dirs`) and, through `ownOption`,
// the command's own options; "-" is a word. "" when all were read, else why not.
std::string readCommandWords(const std::vector<std::string>& args, size_t i, Directories& dirs, CommandWords& read,
                             const CommandOptionReader& ownOption = {});

// The value of the option at args[i] into `out` (i steps onto it); "" or why not.
std::string optionValue(const std::vector<std::string>& args, size_t& i, std::string& out);

// What a command line asks of a sub-command: whether it is that sub-command, and then its request
// or why its arguments are refused, or its --help.
template <class Request>
struct CommandArguments {
    bool found = false;
    std::optional<Request> request;
    std::string error;
    bool help = false;
};

// Parses `command` with `readRest(i, request, help)`, which reads the words from args[i] on and
// returns why they are refused ("" when they are not). The request's folders start as the
// defaults, changed by the folder options before and after the command's name.
template <class Request, class ReadRest>
CommandArguments<Request> parseSubCommand(const std::vector<std::string>& args, std::string_view command,
                                          ReadRest readRest) {
    CommandArguments<Request> parsed;
    Request request;
    std::optional<size_t> after = findSubCommand(args, command, request.dirs);
    if (!after) return parsed;
    parsed.found = true;
    parsed.error = readRest(*after, request, parsed.help);
    request.dirs.followDocuments();
    if (parsed.error.empty() && !parsed.help) parsed.request = std::move(request);
    return parsed;
}

// main's answer to a sub-command: the usage on standard output for --help (status 0); the
// refusal, "quellon COMMAND: ERROR", and the usage on standard error (status 2); else what `run`
// returns.
int answerCommand(std::string_view command, const std::string& usage, bool help, const std::string& error,
                  const std::function<int()>& run, std::ostream& out, std::ostream& err);

// The entry for main: nothing when the command line is not `parsed`'s command; else the answer.
template <class Request, class Run>
std::optional<int> answerSubCommand(std::string_view command, const std::string& usage,
                                    const CommandArguments<Request>& parsed, Run run, std::ostream& out,
                                    std::ostream& err) {
    if (!parsed.found) return std::nullopt;
    return answerCommand(command, usage, parsed.help, parsed.error, [&] { return run(*parsed.request); }, out, err);
}

// The options of the app a command reads the documents folder with: headless and silent, and
// mending the folder only when `lock` (the command's reader lock) found no app running on it,
// since mending would undo the running app's own update.
AppOptions commandAppOptions(const Directories& dirs, const FolderLock& lock);

}  // namespace quellon
