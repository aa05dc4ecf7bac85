// The anchor of the start-up benchmark: the plainest Qt Widgets program that
// opens a window of the size the app opens its window at, an empty
// QMainWindow. It draws no text, so it loads no font. Built three times: alone;
// linked to every library the app needs (what any program loading them
// holds); and that one also loading the plugins the launcher maps at the
// dashboard, the TLS backends with libssl and the SVG icon engine (the memory
// bench's anchor: launcher_memory.sh).
#include <QApplication>
#include <QMainWindow>

#ifdef ZK_ANCHOR_LOADS_PLUGINS
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QSslSocket>
#include <QTemporaryFile>

namespace {

// What the launcher loads for its connections and its icons, used as little as
// loads them: the TLS backends' list, and one SVG icon drawn once.
void loadAppPlugins() {
    (void)QSslSocket::supportsSsl();
    QTemporaryFile svg(QStringLiteral("anchor-XXXXXX.svg"));
    if (!svg.open()) return;
    svg.write(QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                "<rect width='16' height='16'/></svg>"));
    svg.flush();
    (void)QIcon(svg.fileName()).pixmap(16, 16);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef ZK_ANCHOR_LOADS_PLUGINS
    loadAppPlugins();
#endif
    QMainWindow window;
    window.resize(1180, 780);
    window.show();
    return app.exec();
}
