#pragma once
// Runs one TeX job: a whole document compiled to PDF by pdflatex, xelatex or
// lualatex in a private temporary folder that is gone afterwards, whatever
// the outcome. The engine runs in a bubblewrap sandbox that shows it only the
// system's programs, the TeX installation (read-only) and its folder, with no
// network and none of the user's environment; where no sandbox can be made
// the job is refused. It gets no shell escape and is killed with everything
// it started when the time limit passes or the caller cancels. Safe to call
// from many threads at once.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>

namespace texjob {

enum class Engine { PdfLaTeX, XeLaTeX, LuaLaTeX };

// The program and the Debian package that provides it.
QString programName(Engine engine);
QString debianPackage(Engine engine);

struct Job {
    Engine engine = Engine::PdfLaTeX;
    QByteArray document;  // UTF-8 LaTeX source of the whole document
    std::chrono::milliseconds timeLimit{30000};
    // Set by another thread to stop the job early.
    const std::atomic<bool> *cancelled = nullptr;
};

enum class Outcome {
    Success,        // pdf holds the document
    TexError,       // TeX stopped; log says why
    TimedOut,       // killed at the time limit
    Cancelled,      // killed because the caller cancelled
    EngineMissing,  // the program is not on PATH
    Failed          // no sandbox, no folder, no start, or no PDF without a TeX error
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QByteArray pdf;
    QString log;      // the engine's .log file
    QString message;  // for EngineMissing and Failed: one line for the user
};

Result runTexJob(const Job &job);

// The message every job gets where no sandbox can be made (bwrap missing, or
// no user namespaces); empty where one can.
QString sandboxRefusal();

// Stops every job of the process for good: running ones are killed and
// return Cancelled with their folders removed, later ones do not start. For
// a process that is ending; it then waits for its jobs to return.
void stopAllJobs();

// Removes job folders that processes no longer running left behind.
void removeLeftoverFolders();

} // namespace texjob
