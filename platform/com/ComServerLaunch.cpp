/*
 * Turns a class id into a running server process. startLocalServer gets its argument vector from
 * localServerCommand, which reads the class's LocalServer32 key and cuts the command line up with
 * splitCommandLine; the vector then goes to posix_spawn. Having no command and failing to start
 * one give different HRESULTs.
 */
#include "platform/com/ComServerLaunch.h"

#include "platform/com/Com.h"
#include "platform/registry/Registry.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>

extern char **environ;

namespace tq::com::channel {

std::vector<std::string> splitCommandLine(const std::string &line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Trailing blanks bring i to the end here; without this stop they would add an empty word.
        if (i >= line.size())
            break;
        std::string word;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            // Quotes are dropped and only decide whether blanks split: "/opt/my app/srv" /x gives
            // two words. An unclosed quote runs to the end of the line.
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            word.push_back(c);
        }
        out.push_back(word);
    }
    return out;
}

bool localServerCommand(REFCLSID clsid, std::vector<std::string> &argv)
{
    argv.clear();
    const std::u16string key = u"CLSID\\" + guidString(clsid) + u"\\LocalServer32";
    std::u16string line;
    std::u16string executable;
    const bool hasLine = regReadString(HKEY_CLASSES_ROOT, key, u"", line);
    const bool hasExecutable = regReadString(HKEY_CLASSES_ROOT, key, u"ServerExecutable", executable);
    std::vector<std::string> words = splitCommandLine(u16ToUtf8(line));
    if (hasExecutable && !executable.empty()) {
        argv.push_back(u16ToUtf8(executable));
        // The line's first word is its own program name, which ServerExecutable replaces; only the
        // arguments are kept.
        if (!words.empty())
            words.erase(words.begin());
    } else if (!hasLine || words.empty()) {
        return false;
    }
    argv.insert(argv.end(), words.begin(), words.end());
    bool embedding = false;
    // Index 0 is the program, so the search starts at 1. A switch already there stays in its
    // place.
    for (size_t i = 1; i < argv.size(); ++i)
        embedding = embedding || strcasecmp(argv[i].c_str(), "-Embedding") == 0
                    || strcasecmp(argv[i].c_str(), "/Embedding") == 0;
    if (!embedding)
        argv.push_back("-Embedding");
    return true;
}

HRESULT startLocalServer(REFCLSID clsid, pid_t &pid)
{
    std::vector<std::string> argv;
    if (!localServerCommand(clsid, argv))
        return REGDB_E_CLASSNOTREG;
    if (argv[0].empty() || argv[0][0] != '/')
        return CO_E_SERVER_EXEC_FAILURE;
    std::vector<char *> args;
    // args points into the strings of argv, which must stay alive and unchanged until posix_spawn
    // returns.
    for (std::string &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server does not read the caller's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const int r = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? S_OK : CO_E_SERVER_EXEC_FAILURE;
}

} // namespace tq::com::channel
