#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A stored template: its thumbnail (PNG), its data and its LaTeX text.
struct EquationTemplateEntry
{
    qint64 id = 0;
    QString name;
    QByteArray image;
    QByteArray data;
    QString latex;
};
