#include "recognition/controllers/FormulaOcrController.h"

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
