/*
 * Starts a program as a separate Windows process from a list of arguments. It builds the single
 * command-line string that CreateProcessW takes, quoted so that the child splits it back into the
 * same list.
 */
#include "platform/ChildProcess.h"

#include "platform/windows/CommandLine.h"
#include "platform/windows/Text.h"

#include <windows.h>

std::string commandLineOf(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        // A non-empty argument with no blank, tab, newline, vertical tab or quote goes in as it
        // is.
        if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        // Backslashes are counted, not copied, because how many to write depends on what follows
        // them.
        std::size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                // Before a quote the backslashes are doubled and one more escapes the quote, so
                // 'say "hi"' becomes '"say \"hi\""'; before any other character they stay as they
                // are.
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        // Trailing backslashes are doubled so that they do not escape the closing quote: 'C:\x y\'
        // becomes '"C:\x y\\"'.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

ChildStartResult startDetachedProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return ChildStartResult::NoProgram;
    }
    // The program is named apart from the command line, so it is never searched for.
    const std::wstring program = widen(arguments.front());
    std::wstring line = widen(commandLineOf(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle is inherited; the child lives on in a process group of its own when we end.
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                          &startup, &process)) {
        return ChildStartResult::ExecFailed;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Both handles are closed at once; nothing here waits for the child.
    return ChildStartResult::Started;
}
