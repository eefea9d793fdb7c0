#pragma once
// One LaTeX compilation for the companion program. The integers carry the
// numbers of the render message's enumerations.
#include <QColor>
#include <QMetaType>
#include <QString>

struct WexelRenderRequest
{
    QString taskId = QStringLiteral("task01");
    QString preamble;
    QString body;
    int engineType = 2;  // XeLaTeX
    int mode = 1;        // Display
    QColor color = Qt::black;
    double fontSize = 12.0;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    int format = 1;  // PDF
};
Q_DECLARE_METATYPE(WexelRenderRequest)
