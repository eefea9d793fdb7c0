#include "recognition/controllers/FormulaOcrController.h"

#include <QWidget>

FormulaOcrController &FormulaOcrController::instance()
{
    static FormulaOcrController controller;
    return controller;
}

void FormulaOcrController::init()
{
    if (m_initialized)
        return;
    m_initialized = true;
}

void FormulaOcrController::startFormulaCapture(QWidget *parent)
{
    m_lastCaptureParent = parent;
}

void FormulaOcrController::showHistory(QWidget *parent)
{
    m_lastHistoryParent = parent;
}
