#pragma once

#include <QLoggingCategory>

#include <functional>

class QApplication;
class EquationEditorWindow;

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Raises the visible main window, or builds and shows a new one in the slot.
// Closing that window does not end the process: the close is swallowed and
// the window deleted on a later turn of the event loop. `mayClose`, when
// given, is asked first; false keeps the window open.
void showMainWindow(QApplication *application, EquationEditorWindow **slot,
                    std::function<bool()> mayClose = {});

// Service start-up queued after a main window shows (again for every new
// window; services that are up already do nothing). The window may be gone.
void runDeferredStartup(EquationEditorWindow *window);

// Start-up of the recognisers when an office program started the process.
void runEmbeddedStartup();
