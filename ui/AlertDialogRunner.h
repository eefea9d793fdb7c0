#pragma once

// How the alert functions run a built dialog. The default runs its modal loop;
// tests install a runner that inspects the dialog and presses a button.

#include <functional>

class QDialog;

using AlertDialogRunner = std::function<int(QDialog &dialog)>;

// Installs a runner (an empty one restores the modal loop); main thread only.
void setAlertDialogRunner(AlertDialogRunner runner);
