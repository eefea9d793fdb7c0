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

// "regserver" anywhere in the command line, but not inside "unregserver".
bool rawAsksRegistration(const QString &raw)
{
    if (raw.contains(QLatin1String("RegServer")))
        return true;
    const QLatin1String word("regserver");
    for (qsizetype at = raw.indexOf(word); at >= 0; at = raw.indexOf(word, at + 1)) {
        if (at < 2 || raw.mid(at - 2, 2) != QLatin1String("un"))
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

    if (hasArgument(args, {"/RegServer", "-RegServer"}) || rawAsksRegistration(raw))
        return FAILED(registerOleServer()) ? 1 : 0;
    if (hasArgument(args, {"/UnregServer", "-UnregServer"}) || raw.contains(QLatin1String("UnregServer"))
        || raw.contains(QLatin1String("unregserver")))
        return FAILED(unregisterOleServer()) ? 1 : 0;
    if (hasArgument(args, {"/Embedding", "-Embedding"}) || raw.contains(QLatin1String("-Embedding"))
        || raw.contains(QLatin1String("/Embedding"))) {
        if (embedded)
            *embedded = true;
    }
    return -1;
}
