#include "tools/wexel/core/TexJobRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace texjob {
namespace {

const QString kFolderPrefix = QStringLiteral("tarvequillo-texjob-");
const QString kJobName = QStringLiteral("formula");
constexpr int kPollMs = 20;

QStringList engineArguments(Engine engine)
{
    QStringList args{QStringLiteral("-no-shell-escape"), QStringLiteral("-interaction=nonstopmode"),
                     QStringLiteral("-halt-on-error")};
    if (engine == Engine::LuaLaTeX)
        args << QStringLiteral("--safer") << QStringLiteral("--nosocket");
    args << kJobName + QStringLiteral(".tex");
    return args;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The engine leads its own process group: xelatex's xdvipdfmx goes too.
void killGroup(pid_t group)
{
    // Never 0 or 1: kill(0) and kill(-1) would reach far more than the job.
    if (group > 1)
        ::kill(-group, SIGKILL);
}

void killJob(QProcess &process, pid_t group)
{
    killGroup(group);
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

QString programName(Engine engine)
{
    switch (engine) {
    case Engine::XeLaTeX:
        return QStringLiteral("xelatex");
    case Engine::LuaLaTeX:
        return QStringLiteral("lualatex");
    default:
        return QStringLiteral("pdflatex");
    }
}

QString debianPackage(Engine engine)
{
    switch (engine) {
    case Engine::XeLaTeX:
        return QStringLiteral("texlive-xetex");
    case Engine::LuaLaTeX:
        return QStringLiteral("texlive-luatex");
    default:
        return QStringLiteral("texlive-latex-base");
    }
}

Result runTexJob(const Job &job)
{
    Result result;
    const QString program = QStandardPaths::findExecutable(programName(job.engine));
    if (program.isEmpty()) {
        result.outcome = Outcome::EngineMissing;
        result.message = QStringLiteral("%1 was not found; install the Debian package %2.")
                             .arg(programName(job.engine), debianPackage(job.engine));
        return result;
    }
    // QTemporaryDir makes the folder 0700 and removes it on every way out.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(
        kFolderPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (!folder.isValid()) {
        result.message = QStringLiteral("Cannot create a temporary folder: %1").arg(folder.errorString());
        return result;
    }
    QFile source(folder.filePath(kJobName + QStringLiteral(".tex")));
    if (!source.open(QIODevice::WriteOnly) || source.write(job.document) != job.document.size()) {
        result.message = QStringLiteral("Cannot write the TeX source.");
        return result;
    }
    source.close();

    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Paranoid file access: no reading or writing outside the job's folder
    // (Debian lets TeX read any file into the PDF by default).
    env.insert(QStringLiteral("openin_any"), QStringLiteral("p"));
    env.insert(QStringLiteral("openout_any"), QStringLiteral("p"));
    env.insert(QStringLiteral("shell_escape"), QStringLiteral("f"));
    env.insert(QStringLiteral("TEXMFOUTPUT"), folder.path());
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.start(program, engineArguments(job.engine));
    if (!process.waitForStarted(10000)) {
        result.message = QStringLiteral("%1 did not start: %2").arg(programName(job.engine), process.errorString());
        return result;
    }
    const pid_t group = pid_t(process.processId());
    QDeadlineTimer deadline(job.timeLimit);
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(kPollMs))
            break;
        if (job.cancelled && job.cancelled->load()) {
            killJob(process, group);
            result.outcome = Outcome::Cancelled;
            return result;
        }
        if (deadline.hasExpired()) {
            killJob(process, group);
            result.outcome = Outcome::TimedOut;
            result.log = readText(folder.filePath(kJobName + QStringLiteral(".log")));
            return result;
        }
    }
    // Whatever the engine left running in its group ends with it.
    killGroup(group);
    result.log = readText(folder.filePath(kJobName + QStringLiteral(".log")));
    QFile pdf(folder.filePath(kJobName + QStringLiteral(".pdf")));
    const bool clean = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (clean && pdf.open(QIODevice::ReadOnly)) {
        result.pdf = pdf.readAll();
        result.outcome = Outcome::Success;
        return result;
    }
    if (result.log.contains(QLatin1String("\n! ")) || result.log.startsWith(QLatin1String("! "))) {
        result.outcome = Outcome::TexError;
        return result;
    }
    result.message = QStringLiteral("%1 produced no PDF (exit code %2).")
                         .arg(programName(job.engine))
                         .arg(process.exitCode());
    return result;
}

void removeLeftoverFolders()
{
    const QDir temp(QDir::tempPath());
    static const QRegularExpression name(QStringLiteral("^tarvequillo-texjob-(\\d+)-"));
    const uint me = ::getuid();
    for (const QFileInfo &entry : temp.entryInfoList({kFolderPrefix + QStringLiteral("*")},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const auto match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != me)
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // A live owner is still compiling there.
        if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH))
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace texjob
