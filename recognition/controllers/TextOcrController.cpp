#include "recognition/controllers/TextOcrController.h"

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
