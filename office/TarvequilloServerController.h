#pragma once
// Joins an office server to the equation editor: opens one office editor
// window per edit, brings it back to the front on request, and when the user
// closes it and confirms, renders the equation to an EMF picture through the
// render client of the window's mode and hands the result to the server.

#include "office/TarvequilloServer.h"
#include "render/LatexRenderStyle.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class OfficeEquationEditorWindow;

class TarvequilloServerController : public QObject
{
    Q_OBJECT
public:
    explicit TarvequilloServerController(QObject *parent = nullptr);
    ~TarvequilloServerController() override;

    // Clears the handlers of the previous server and installs them on `server`.
    void setServer(TarvequilloServer *server);
    bool start();

    // The handler bodies, on the GUI thread.
    void openEditorForData(const QString &equationId, const QByteArray &data, TarvequilloClient *client,
                           std::function<void()> done, std::function<void()> failed);
    void openOfficeEditor(const QString &equationId, const OvexIM::Node::Equation &equation,
                          TarvequilloClient *client, std::function<void()> done, std::function<void()> failed);
    void activateOfficeEditor(const QString &equationId, TarvequilloClient *client);

    // Renders `latex` in the equation's style to an EMF picture: the engine
    // on the global pool, the LaTeX view-state service on this thread.
    void renderEquationWithLatex(const OvexIM::Node::Equation &equation, const QString &latex,
                                 std::function<void(const TarvequilloServer::RenderResult &)> onSuccess,
                                 std::function<void()> onFailure);

    void exportOfficeEquation(OfficeEquationEditorWindow *window);

    // The open window of an edit key (client id, "-", equation id), or null.
    OfficeEquationEditorWindow *editorWindow(const QString &key) const { return editorWindows.value(key); }
    int editorWindowCount() const { return int(editorWindows.size()); }

private:
    void setupServerHandlers();
    void clearServerHandlers();

    QPointer<TarvequilloServer> server;
    QHash<QString, OfficeEquationEditorWindow *> editorWindows;
};

// The style the LaTeX render job gives the engine for an equation record.
LatexRenderStyle latexRenderStyleOf(const OvexIM::Node::Equation &equation);
