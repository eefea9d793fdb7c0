#include "recognition/controllers/TextOcrController.h"

#include <QWidget>

TextOcrController &TextOcrController::instance()
{
    static TextOcrController controller;
    return controller;
}

void TextOcrController::init()
{
    if (m_initialized)
        return;
    m_initialized = true;
}

void TextOcrController::startTextCapture(QWidget *parent)
{
    m_lastCaptureParent = parent;
}
