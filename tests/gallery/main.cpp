// The kit gallery: every component of the UI kit over demo values and fakes.
//   kit_gallery                   the window; pick a section on the left
//   kit_gallery --section NAME    opens at that section
//   kit_gallery --grab DIR        saves each section as DIR/NAME.png and quits
//   kit_gallery --skin dark       in another skin (light by default)
#include "gallery/gallery_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kit_gallery"));
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption section(QStringLiteral("section"), QStringLiteral("Open at this section."),
                                     QStringLiteral("name"));
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save every section as a picture and quit."),
                                  QStringLiteral("dir"));
    const QCommandLineOption skin(QStringLiteral("skin"), QStringLiteral("Show the components in this skin."),
                                  QStringLiteral("name"), QStringLiteral("light"));
    args.addOption(section);
    args.addOption(skin);
    args.addOption(grab);
    args.process(app);

    zk::gallery::installLanguage();
    zk::gallery::installFakes();
    if (!zk::gallery::installSkin(args.value(skin))) {
        QTextStream(stderr) << "no skin " << args.value(skin) << Qt::endl;
        return 2;
    }
    zk::gallery::GalleryEnv env;
    if (args.isSet(grab)) {
        const QDir dir(args.value(grab));
        QDir().mkpath(dir.path());
        QTextStream out(stdout);
        for (const auto& s : zk::gallery::sections()) {
            std::unique_ptr<QWidget> page(s.build(env));
            page->resize(page->sizeHint().expandedTo(QSize(480, 120)));
            page->show();
            // Real time here: let delayed and fading parts settle.
            QEventLoop settle;
            QTimer::singleShot(600, &settle, &QEventLoop::quit);
            settle.exec();
            const QString path = dir.filePath(s.name + QStringLiteral(".png"));
            out << (page->grab().save(path) ? "saved " : "FAILED ") << path << Qt::endl;
        }
        return 0;
    }
    zk::gallery::GalleryWindow window(env);
    if (args.isSet(section) && !window.showSection(args.value(section))) {
        QTextStream(stderr) << "no section " << args.value(section) << Qt::endl;
        return 2;
    }
    window.resize(1240, 860);
    window.show();
    return app.exec();
}
