#pragma once

#include "office/TarvequilloServer.h"

#include <functional>

// The OLE server that Word and PowerPoint embed equations through.
// Stand-in until office integration lands: it keeps its settings and, when
// stopped, releases the single-instance guard as the real one does.
class TarvequilloOleServer : public TarvequilloServer
{
    Q_OBJECT
public:
    explicit TarvequilloOleServer(QObject *parent = nullptr);

    void setApplication(QObject *application);
    void setEmbeddingMode(bool embedded);
    void setOpenMainWindowHandler(std::function<void()> handler);

    bool start() override;
    void stop() override;

private:
    QObject *m_application = nullptr;
    bool m_embedded = false;
    bool m_running = false;
    std::function<void()> m_openMainWindow;
};
