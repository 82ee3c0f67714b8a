// The reference for kestrane40's start-up: a minimal Qt Widgets program that
// shows one window of the main window's size and ends once the window system
// shows it, as kestrane40 --smoke does.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Vantorel");
    window.resize(992, 741);
    window.show();
    QElapsedTimer t;
    t.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && t.elapsed() < 10000)
        QApplication::processEvents();
    QApplication::processEvents();
    return window.windowHandle() && window.windowHandle()->isExposed() ? 0 : 1;
}
