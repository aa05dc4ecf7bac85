// The baseline of the start-up benchmark: a bare Qt Widgets window of the
// size the app opens its window at, so both fill the same backing store.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Zem Ko"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(1180, 780);
    label.show();
    return app.exec();
}
