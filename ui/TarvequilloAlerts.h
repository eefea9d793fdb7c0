#pragma once

// Alert and question dialogs for every window. Callable from any thread:
// off the main thread an alert is posted to the main thread and returns at
// once; askQuestion waits there for the user's answer.

#include <QString>
#include <QStringList>

class QWidget;

void showAlert(QWidget *parent, int kind, const QString &title, const QString &text);
void showInfoAlert(QWidget *parent, const QString &title, const QString &text);
void showWarningAlert(QWidget *parent, const QString &title, const QString &text);
// Lines of the form "prefix: message" show the message alone.
void showDetailAlert(QWidget *parent, const QString &title, const QStringList &lines);
// True only when the user pressed "Yes".
bool askQuestion(QWidget *parent, const QString &title, const QString &text);
