/*
 * Reads the seed source line by line into groups, keeping the file's order. Each template goes
 * into the group opened last, so one that stands before the first [group] line is an error.
 * Reading stops at the first bad line, and what was read before it stays in the caller's list.
 */
#include "SeedSource.h"

#include <QFile>
#include <QStringList>

bool readSeedSource(const QString &path, QList<SeedGroup> *groups, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "[Greek]" gives the name "Greek": the two brackets are the two characters taken off the
        // length.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            groups->append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        const bool modesOk = !fields.isEmpty()
            && (fields.first() == QLatin1String("both") || fields.first() == QLatin1String("latex"));
        if (groups->isEmpty() || fields.size() != 3 || !modesOk || fields.at(1).trimmed().isEmpty()
            || fields.at(2).trimmed().isEmpty()) {
            *error = QStringLiteral("%1:%2: expected modes<TAB>name<TAB>LaTeX under a [group]").arg(path).arg(i + 1);
            return false;
        }
        groups->last().templates.append({fields.at(0) == QLatin1String("both"), fields.at(1), fields.at(2)});
    }
    return true;
}
