// The anchor of the start-up benchmark: the plainest Qt Widgets program that
// opens a window of the size the app opens its window at, an empty
// QMainWindow. It draws no text, so it loads no font. Built twice: alone, and
// linked to every library the app needs (the memory bench's anchor: what any
// program loading them holds).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1180, 780);
    window.show();
    return app.exec();
}
