#pragma once

#include <QString>

class QApplication;

// The program's name: its application and organisation names, under which
// the settings live.
QString productName();

// What every application object of this program carries: its names (the
// settings live under them) and no quitting when the last window closes.
void configureApplication(QApplication &application);
