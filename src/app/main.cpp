#include "app/DisplayCheck.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!tarvik::canShowWindows()) {
        std::fputs(tarvik::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvik"));
    window.resize(1120, 720);
    window.show();
    return QApplication::exec();
}
