#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationName(QStringLiteral("Zem Ko"));
    QLabel window(QStringLiteral("Zem Ko"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
