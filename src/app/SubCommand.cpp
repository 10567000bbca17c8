/*
 * Reads a sub-command's line in two passes and turns the outcome into an exit status.
 * findSubCommand walks the leading options up to the name, and readCommandWords goes on from the
 * index it returns; both leave folder options to takeFolderOption. The index is a shared cursor: a
 * helper that consumes a value leaves it on that value, and the caller's loop steps past it.
 * Errors travel as strings, empty for none, until answerCommand reports them.
 */
#include "app/SubCommand.h"

namespace quellon {

std::string usageLines(const std::vector<CommandForm>& forms, bool first) {
    std::string lines;
    for (const CommandForm& form : forms) {
        // Both leads are seven characters wide, so the forms line up. Passing first as false lets
        // a caller append further forms under a "usage: " already written.
        lines += first ? "usage: " : "       ";
        lines += std::string("quellon ") + form.command + " " + form.word + " " + form.arguments + "\n";
        first = false;
    }
    return lines;
}

std::string wordList(const std::vector<CommandForm>& forms) {
    std::string list;
    for (size_t i = 0; i < forms.size(); ++i) {
        // Two words give "a or b", three give "a, b or c", and a single one gets no separator.
        if (i > 0) list += i + 1 == forms.size() ? " or " : ", ";
        list += forms[i].word;
    }
    return list;
}

// The result points into `forms`, so it is valid only while that vector lives unchanged.
const CommandForm* formNamed(const std::vector<CommandForm>& forms, std::string_view word) {
    for (const CommandForm& form : forms)
        if (word == form.word) return &form;
    return nullptr;
}

bool takeFolderOption(const std::vector<std::string>& args, size_t& i, Directories& dirs, std::string& error) {
    const std::string& arg = args[i];
    std::filesystem::path* target = arg == "--documents" ? &dirs.documents
                                    : arg == "--resources" ? &dirs.resource
                                    : arg == "--temp"      ? &dirs.temporary
                                                           : nullptr;
    if (!target) return false;
    // A missing value still returns true, so the caller reports this error and does not go on to
    // treat the option as unknown.
    if (i + 1 >= args.size()) error = arg + " needs a folder";
    else if (target == &dirs.temporary) dirs.giveTemporary(args[++i]);
    else *target = args[++i];
    return true;
}

std::optional<size_t> findSubCommand(const std::vector<std::string>& args, std::string_view command, Directories& dirs) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string error;
        // Skipped only ahead of the command's name; after it, readCommandWords has no case of its
        // own for this option.
        if (args[i] == "--headless") continue;
        if (takeFolderOption(args, i, dirs, error)) {
            if (!error.empty()) return std::nullopt;
            continue;
        }
        if (args[i] == command) return i + 1;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string optionValue(const std::vector<std::string>& args, size_t& i, std::string& out) {
    if (i + 1 >= args.size()) return args[i] + " needs a value";
    out = args[++i];
    return "";
}

std::string readCommandWords(const std::vector<std::string>& args, size_t i, Directories& dirs, CommandWords& read,
                             const CommandOptionReader& ownOption) {
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            read.words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Reading goes on, so "--help --bad" sets both help and an error, and answerCommand
            // lets help win. With "--bad --help" the refusal comes before help is seen.
            read.help = true;
        } else if (takeFolderOption(args, i, dirs, error)) {
            if (!error.empty()) return error;
        } else if (std::optional<std::string> taken = ownOption ? ownOption(args, i) : std::nullopt) {
            if (!taken->empty()) return *taken;
        } else {
            return "unknown option " + arg;
        }
    }
    return "";
}

int answerCommand(std::string_view command, const std::string& usage, bool help, const std::string& error,
                  const std::function<int()>& run, std::ostream& out, std::ostream& err) {
    if (help) {
        out << usage;
        return 0;
    }
    if (!error.empty()) {
        err << "quellon " << command << ": " << error << "\n" << usage;
        return 2;
    }
    return run();
}

AppOptions commandAppOptions(const Directories& dirs, const FolderLock& lock) {
    AppOptions options;
    options.dirs = dirs;
    options.headless = true;
    options.echoConsole = false;
    options.mendFolder = lock.alone();
    return options;
}

}  // namespace quellon
