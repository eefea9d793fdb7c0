#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvequillo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvequillo"));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
