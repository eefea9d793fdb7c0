#pragma once

#include <QObject>

// The process-wide formula recognition controller.
// Stand-in until the recognisers land: init only records that it ran.
class FormulaOcrController : public QObject
{
    Q_OBJECT
public:
    static FormulaOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    bool initialized() const { return m_initialized; }

signals:
    void insertLatexRequested(const QString &latex);

private:
    FormulaOcrController() = default;
    bool m_initialized = false;
};
