/*
 * Runs each job in a fixed order: find the engine and bwrap, learn whether a sandbox works, write
 * the source into a new folder, start bwrap on it and poll until it ends, is cancelled or runs out
 * of time. Log and PDF are read into the Result before the folder's destructor deletes them. Jobs
 * share two things, the atomic allStopped and the remembered sandbox answers, which a mutex
 * guards. The process id in each folder's name later lets removeLeftoverFolders tell abandoned
 * folders from those in use.
 */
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

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <csignal>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

namespace texjob {
namespace {

// The process id follows this prefix. The pattern in removeLeftoverFolders spells the prefix out
// again, so the two must change together.
const QString kFolderPrefix = QStringLiteral("tarvequillo-texjob-");
const QString kJobName = QStringLiteral("formula");
constexpr int kPollMs = 20;

// Set once by stopAllJobs and not cleared again; runTexJob reads it before it starts and at each
// poll.
std::atomic<bool> allStopped{false};

bool stopped(const Job &job)
{
    return allStopped.load() || (job.cancelled && job.cancelled->load());
}

QStringList engineArguments(Engine engine)
{
    // Without a terminal nobody can answer TeX's prompts, so nonstopmode keeps it from asking, and
    // -halt-on-error ends the run at the first error, the one firstTexError reports.
    QStringList args{QStringLiteral("-no-shell-escape"), QStringLiteral("-interaction=nonstopmode"),
                     QStringLiteral("-halt-on-error")};
    if (engine == Engine::LuaLaTeX)
        args << QStringLiteral("--safer") << QStringLiteral("--nosocket");
    args << kJobName + QStringLiteral(".tex");
    return args;
}

// Where the job folder appears inside the sandbox.
const QString kJobMount = QStringLiteral("/texjob");

// The mounts every sandbox gets: the system's programs and the TeX
// installation read-only, nothing of the user's, no network, a fresh /tmp.
QStringList sandboxBase(const QString &program)
{
    // bwrap carries out its options in the order given, so callers may only append: later mounts
    // and variables build on these.
    QStringList args{QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"),
                     QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr")};
    // The root starts empty and only /usr is mounted, so /bin/sh and the dynamic loader are
    // reached through these links.
    for (const char *link : {"lib", "lib64", "bin", "sbin"})
        args << QStringLiteral("--symlink") << QStringLiteral("usr/%1").arg(QLatin1String(link))
             << QStringLiteral("/%1").arg(QLatin1String(link));
    for (const char *path : {"/etc/texmf", "/var/lib/texmf", "/etc/fonts", "/var/cache/fontconfig", "/etc/ld.so.cache"})
        args << QStringLiteral("--ro-bind-try") << QLatin1String(path) << QLatin1String(path);
    // A TeX Live installed apart (/opt/texlive/2024/bin/x86_64-linux) is seen whole.
    const QString bin = QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
    // The path was made canonical first, so a link in /usr/bin that leads to another tree counts
    // as outside /usr. Two levels up from /opt/texlive/2024/bin/x86_64-linux is /opt/texlive/2024,
    // which is mounted under its own path so that the program's path also holds inside.
    if (!bin.startsWith(QLatin1String("/usr/"))) {
        const QString root = QDir::cleanPath(bin + QStringLiteral("/../.."));
        args << QStringLiteral("--ro-bind") << root << root;
    }
    args << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--dev") << QStringLiteral("/dev")
         << QStringLiteral("--tmpfs") << QStringLiteral("/tmp");
    // Only what TeX needs of the environment: no variable of the user's.
    args << QStringLiteral("--clearenv") << QStringLiteral("--setenv") << QStringLiteral("PATH")
         << bin + QStringLiteral(":/usr/bin:/bin");
    return args;
}

QString firstLine(const QByteArray &text)
{
    // Only the first line is kept, because the text is put into a one-line message; a program that
    // printed nothing still gets a reason.
    const QString line = QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("it did not start") : line;
}

// Why no sandbox can be made with `bwrap` (empty when one can), found out
// once per bwrap: a sandbox like a job's is started and must run.
QString sandboxProblemOf(const QString &bwrap, const QString &program)
{
    static QMutex mutex;
    static std::map<QString, QString> known;
    // Held during the probe as well, so jobs that start together wait for one answer instead of
    // each starting a sandbox.
    QMutexLocker lock(&mutex);
    const auto found = known.find(bwrap);
    if (found != known.end())
        return found->second;
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(bwrap, sandboxBase(program) << QStringLiteral("--") << QStringLiteral("/bin/sh")
                                            << QStringLiteral("-c") << QStringLiteral("exit 0"));
    if (!probe.waitForFinished(10000)) {
        // Asked again next time: a busy machine is no answer.
        probe.kill();
        probe.waitForFinished(5000);
        return QStringLiteral("bubblewrap did not answer");
    }
    // Stays empty when the probe succeeds, and that answer is remembered just as a failure is.
    QString problem;
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        problem = firstLine(probe.readAllStandardError());
    known.emplace(bwrap, problem);
    return problem;
}

const QString kNoBwrapMessage = QStringLiteral(
    "TeX runs only in a sandbox, and bwrap was not found; install the Debian package bubblewrap.");

QString noSandboxMessage(const QString &problem)
{
    return QStringLiteral("TeX runs only in a sandbox, and none can be made here (%1); allow user namespaces to "
                          "compile.")
        .arg(problem);
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, so a run that wrote no log simply leaves
    // Result::log empty.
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
    // The group goes first, while its leader still exists; the wait afterwards lets QProcess
    // collect the ended child.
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

QString sandboxRefusal()
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty())
        return kNoBwrapMessage;
    QString program = QStandardPaths::findExecutable(programName(Engine::PdfLaTeX));
    // Without pdflatex the question is still whether a sandbox can be made, so a program under
    // /usr takes its place; it needs no mount of its own.
    if (program.isEmpty())
        program = QStringLiteral("/usr/bin/true");
    const QString problem = sandboxProblemOf(bwrap, program);
    return problem.isEmpty() ? QString() : noSandboxMessage(problem);
}

Result runTexJob(const Job &job)
{
    // The outcome starts as Failed, so the early returns below that set only a message report a
    // failure.
    Result result;
    if (allStopped.load()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    const QString program = QStandardPaths::findExecutable(programName(job.engine));
    if (program.isEmpty()) {
        result.outcome = Outcome::EngineMissing;
        result.message = QStringLiteral("%1 was not found; install the Debian package %2.")
                             .arg(programName(job.engine), debianPackage(job.engine));
        return result;
    }
    // TeX reads far more than its options promise (~ and $VAR expanded after
    // the check, \pdfobj file, pdf:fstream, Lua's io): it runs only where the
    // installation and its own folder are all there is to read.
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty()) {
        result.message = kNoBwrapMessage;
        return result;
    }
    if (const QString problem = sandboxProblemOf(bwrap, program); !problem.isEmpty()) {
        result.message = noSandboxMessage(problem);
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

    // The job's folder is the one place on disk mounted writable; the engine sees it as /texjob,
    // whatever its real path is.
    QStringList sandbox = sandboxBase(program);
    sandbox << QStringLiteral("--bind") << folder.path() << kJobMount << QStringLiteral("--chdir") << kJobMount;
    // These must follow the --clearenv in sandboxBase, which would otherwise wipe them.
    const auto setenv = [&sandbox](const char *name, const QString &value) {
        sandbox << QStringLiteral("--setenv") << QLatin1String(name) << value;
    };
    setenv("HOME", kJobMount);
    // Paranoid file access besides: no writing outside the job's folder.
    setenv("openin_any", QStringLiteral("p"));
    setenv("openout_any", QStringLiteral("p"));
    setenv("shell_escape", QStringLiteral("f"));
    setenv("TEXMFOUTPUT", kJobMount);
    // Caches TeX writes (LuaTeX's font names) go with the job; the system's
    // own, made at installation, are read.
    setenv("TEXMFVAR", kJobMount + QStringLiteral("/texmf-var"));
    // What follows "--" is the command to run, so the engine's dashes are not taken for options of
    // bwrap.
    sandbox << QStringLiteral("--") << program << engineArguments(job.engine);

    QProcess process;
    process.setWorkingDirectory(folder.path());
    // The engine's output is dropped because the same report is in the .log file; with no pipes
    // there is nothing to drain while polling.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, where only plain system calls are allowed.
    // setpgid(0, 0) makes the group's number equal the child's process id, which killGroup relies
    // on; the death signal ends bwrap if its parent goes away.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.start(bwrap, sandbox);
    if (!process.waitForStarted(10000)) {
        result.message = QStringLiteral("%1 did not start: %2").arg(programName(job.engine), process.errorString());
        return result;
    }
    // Kept now, because processId() gives 0 once the process has ended and killGroup would then do
    // nothing.
    const pid_t group = pid_t(process.processId());
    // The clock starts here, so the sandbox probe and the start of the process do not count
    // against the job's limit.
    QDeadlineTimer deadline(job.timeLimit);
    while (process.state() != QProcess::NotRunning) {
        // Waits at most kPollMs, so a cancel or an expired limit is noticed after about 20 ms.
        if (process.waitForFinished(kPollMs))
            break;
        // Asked before the deadline: a job that is both cancelled and late returns Cancelled.
        if (stopped(job)) {
            killJob(process, group);
            result.outcome = Outcome::Cancelled;
            return result;
        }
        if (deadline.hasExpired()) {
            killJob(process, group);
            result.outcome = Outcome::TimedOut;
            // What TeX had written to the log by then is still handed over, though the run was cut
            // short.
            result.log = readText(folder.filePath(kJobName + QStringLiteral(".log")));
            return result;
        }
    }
    // Whatever the engine left running in its group ends with it.
    killGroup(group);
    result.log = readText(folder.filePath(kJobName + QStringLiteral(".log")));
    QFile pdf(folder.filePath(kJobName + QStringLiteral(".pdf")));
    // A PDF beside a failed exit is not handed out: it may be incomplete.
    const bool clean = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (clean && pdf.open(QIODevice::ReadOnly)) {
        result.pdf = pdf.readAll();
        result.outcome = Outcome::Success;
        return result;
    }
    // An error line starts with "! " either after a line break or at the very start of the log,
    // the same mark firstTexError looks for. Without one the run counts as Failed and gets a
    // message.
    if (result.log.contains(QLatin1String("\n! ")) || result.log.startsWith(QLatin1String("! "))) {
        result.outcome = Outcome::TexError;
        return result;
    }
    result.message = QStringLiteral("%1 produced no PDF (exit code %2).")
                         .arg(programName(job.engine))
                         .arg(process.exitCode());
    return result;
}

void stopAllJobs()
{
    allStopped.store(true);
}

void removeLeftoverFolders()
{
    const QDir temp(QDir::tempPath());
    static const QRegularExpression name(QStringLiteral("^tarvequillo-texjob-(\\d+)-"));
    const uint me = ::getuid();
    for (const QFileInfo &entry : temp.entryInfoList({kFolderPrefix + QStringLiteral("*")},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const auto match = name.match(entry.fileName());
        // The temporary directory is shared by all users: a link, or a folder that belongs to
        // someone else, is left alone even if its name fits.
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != me)
            continue;
        // "tarvequillo-texjob-4321-aB3xYz" gives 4321. Signal 0 delivers nothing and only asks
        // whether the process exists; a refusal such as EPERM still means that it does, so only
        // ESRCH marks the folder as abandoned. This process's own folders are spared by the same
        // test.
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // A live owner is still compiling there.
        if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH))
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace texjob
