#pragma once
// Answers every alert and question with one answer and records
// "title | text" of each, instead of showing them.

#include "ui/AlertDialogRunner.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

class AlertRecorder
{
public:
    explicit AlertRecorder(int answer = QDialog::Rejected)
    {
        setAlertDialogRunner([this, answer](QDialog &dialog) {
            auto label = [&dialog](const char *name) {
                auto *l = dialog.findChild<QLabel *>(QLatin1String(name));
                return l ? l->text() : QString();
            };
            shown.append(label("tarvequilloAlertTitle") + QStringLiteral(" | ") + label("tarvequilloAlertMessage"));
            return answer;
        });
    }
    ~AlertRecorder() { setAlertDialogRunner({}); }
    AlertRecorder(const AlertRecorder &) = delete;
    AlertRecorder &operator=(const AlertRecorder &) = delete;

    QStringList shown;
};
