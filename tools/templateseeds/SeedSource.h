#pragma once

#include <QList>
#include <QString>

// One template of a seed source line: modes<TAB>name<TAB>LaTeX.
struct SeedTemplate
{
    bool engineToo = true; // "both": also a LaTeX engine template
    QString name;
    QString latex;
};

struct SeedGroup
{
    QString name;
    QList<SeedTemplate> templates;
};

// Reads a seed source; false with a message naming the line on a bad line.
bool readSeedSource(const QString &path, QList<SeedGroup> *groups, QString *error);
