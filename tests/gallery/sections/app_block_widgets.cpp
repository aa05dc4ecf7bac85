#include "gallery/gallery_section.h"
#include "widgets/ui/app_block_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

ZK_GALLERY_SECTION(app_block_widgets, "Block viewer") {
    auto* page = new SectionPage(QStringLiteral("Block viewer"));
    auto block = [](const char* kind, const char* text, int w = 0, int h = 0, int sec = 0) {
        zk::AppViewBlock b;
        b.kind = QString::fromLatin1(kind);
        b.text = QString::fromUtf8(text);
        b.w = w;
        b.h = h;
        b.sec = sec;
        return b;
    };
    QList<zk::AppViewBlock> blocks = {
        block("h", "A heading"),
        block("p", "A paragraph of body text that wraps over more than one line in the column."),
        block("quote", "A quoted line."),
        block("img", "", 1600, 900),
        block("video", "", 1280, 720, 3725),
        block("shop", "an unregistered extra shows nothing"),
    };
    blocks[3].caption = QStringLiteral("A caption under the picture");
    zk::AppBlockViewBuilders builders;
    auto swatch = [](const QString& text, const char* colour) {
        auto* l = new QLabel(text);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(QString::fromLatin1(colour)));
        return l;
    };
    builders.image = [swatch](QWidget*, int, int ordinal) { return swatch(QStringLiteral("image %1").arg(ordinal), "#5C6BC0"); };
    builders.video = [swatch](QWidget*, int) { return swatch(QString(), "#37474F"); };
    builders.videoLabel = QStringLiteral("video");
    auto* body = new QWidget;
    body->setFixedWidth(360);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : zk::appBlockWidgets(body, blocks, builders)) column->addWidget(w);
    page->add(QStringLiteral("Heading, paragraph, quote, picture with caption, video with its duration"), body);
    return page;
}
