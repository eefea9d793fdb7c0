#pragma once

#include <QObject>

// The process-wide text recognition controller.
// Stand-in until the recognisers land: init only records that it ran.
class TextOcrController : public QObject
{
    Q_OBJECT
public:
    static TextOcrController &instance();

    // Loads the models and starts the recognition session; once per process.
    void init();

    bool initialized() const { return m_initialized; }

signals:
    void insertTextRequested(const QString &text);

private:
    TextOcrController() = default;
    bool m_initialized = false;
};
