#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The accent (primary) or outlined (secondary) button of the visual editor's
// dialogs; the primary one is the dialog's default button.
QPushButton *makeAlertButton(QWidget *parent, const QString &text, bool primary);

// The bold title and the grey description at the top of those dialogs.
QLabel *makeDialogTitle(QWidget *parent, const QString &text);
QLabel *makeDialogDescription(QWidget *parent, const QString &text);

// A modal white dialog of the given width with its 20-pixel-margin column.
QVBoxLayout *prepareDialog(QDialog *dialog, int width);
