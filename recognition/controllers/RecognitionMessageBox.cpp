/*
 * Shows the controllers' warning and information boxes through QMessageBox's static functions,
 * which return only after the user has closed the box; both share one translated title.
 */
#include "recognition/controllers/RecognitionMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

QString productName()
{
    return QCoreApplication::translate("RecognitionMessageBox", "Tarvequillo");
}

} // namespace

void showRecognitionWarning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, productName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void showRecognitionInformation(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, productName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}
