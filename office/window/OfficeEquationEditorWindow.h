#pragma once
// The editor window of one office edit: the full equation editor, where
// closing is the moment of export. With an exportable equation, closing asks
// whether to export; yes emits exportRequested and keeps the window open
// until its owner has handed the result over and closes it.

#include "mainwindow/EquationEditorWindow.h"

#include <memory>

class OfficeEquationEditorWindow : public EquationEditorWindow
{
    Q_OBJECT
public:
    // The opener's data about the edit; the window only keeps it.
    class Context
    {
    public:
        virtual ~Context();
    };

    explicit OfficeEquationEditorWindow(std::shared_ptr<Context> context, QWidget *parent = nullptr);
    ~OfficeEquationEditorWindow() override;

    std::shared_ptr<Context> editContext() const { return context; }
    bool isExportInProgress() const { return exportInProgress; }

    // The result has been handed over: the next close is accepted.
    void markExportDone();
    // The export failed: the user may close again and retry.
    void clearExportInProgress();

signals:
    void exportRequested(OfficeEquationEditorWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<Context> context;
    bool closeApproved = false;
    bool exportInProgress = false;
};
