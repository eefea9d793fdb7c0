// The bare window the program's start-up is measured against: a main window
// of the program's size holding one OpenGL surface, nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QOpenGLWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1280, 640);
    window.setCentralWidget(new QOpenGLWidget(&window));
    window.show();
    return QApplication::exec();
}
