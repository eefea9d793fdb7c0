#include "office/ComCommandLine.h"

#include "office/OleServerRegistration.h"

#include <QString>
#include <QStringList>

namespace {

bool hasArgument(const QStringList &args, std::initializer_list<const char *> forms)
{
    for (const QString &arg : args)
        for (const char *form : forms)
            if (arg.compare(QLatin1String(form), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// The word anywhere in the raw line, in any letter case, but only whole:
// "regserver" inside "UnRegServer" or "regservers" does not count.
bool rawHasWord(const QString &raw, QLatin1String word)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype at = raw.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = raw.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordChar(raw.at(at - 1))) && (end == raw.size() || !isWordChar(raw.at(end))))
            return true;
    }
    return false;
}

} // namespace

int parseComCommandLine(int argc, char **argv, bool *embedded)
{
    QStringList args;
    for (int i = 1; i < argc && argv && argv[i]; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The program path is left out so a folder name cannot trigger anything.
    const QString raw = args.join(QLatin1Char(' '));

    if (hasArgument(args, {"/RegServer", "-RegServer"}) || rawHasWord(raw, QLatin1String("regserver")))
        return FAILED(registerOleServer()) ? 1 : 0;
    if (hasArgument(args, {"/UnregServer", "-UnregServer"}) || rawHasWord(raw, QLatin1String("unregserver")))
        return FAILED(unregisterOleServer()) ? 1 : 0;
    if (hasArgument(args, {"/Embedding", "-Embedding"}) || raw.contains(QLatin1String("-Embedding"))
        || raw.contains(QLatin1String("/Embedding"))) {
        if (embedded)
            *embedded = true;
    }
    return -1;
}
