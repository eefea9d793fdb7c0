#pragma once

#include <QString>

class QWidget;

// The controllers' boxes: the product name as title, one OK button, no
// default button.
void showRecognitionWarning(QWidget *parent, const QString &text);
void showRecognitionInformation(QWidget *parent, const QString &text);
