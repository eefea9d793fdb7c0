#include "recognition/controllers/SymbolRecognitionPanel.h"

#include <QLabel>
#include <QVBoxLayout>

SymbolRecognitionPanel::SymbolRecognitionPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("symbolRecognitionPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QFrame#symbolRecognitionPanel { background: rgb(246, 248, 254); border: none; border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Symbol recognition"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#9ca3af;background:transparent;"));
    layout->addWidget(label);
}
