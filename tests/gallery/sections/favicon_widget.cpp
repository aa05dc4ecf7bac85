#include "gallery/gallery_section.h"
#include "widgets/favicon_loader.h"
#include "widgets/ui/favicon_widget.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zk::gallery::favicon_section {
QByteArray demoPng() {
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(QColor(0xFF00897B));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// A loader whose first candidate answers with reply.
zk::FaviconLoader* canned(zk::FaviconReply reply) {
    return new zk::FaviconLoader([reply](QString) -> QCoro::Task<zk::FaviconReply> { co_return reply; });
}
}  // namespace zk::gallery::favicon_section

ZK_GALLERY_SECTION(favicon_widget, "Site icon") {
    using namespace zk::gallery::favicon_section;
    auto* page = new SectionPage(QStringLiteral("Site icon"));
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='#FB8C00'/>"
        "<circle cx='5' cy='5' r='3' fill='white'/></svg>";
    page->addRow(QStringLiteral("A PNG icon, an SVG icon, nothing found (globe), no host (globe)"),
                 {new zk::FaviconWidget(QStringLiteral("a.example"), QStringLiteral("https"),
                                        canned({true, 200, QStringLiteral("image/png"), demoPng()})),
                  new zk::FaviconWidget(QStringLiteral("b.example"), QStringLiteral("https"),
                                        canned({true, 200, QStringLiteral("image/svg+xml"), svg})),
                  new zk::FaviconWidget(QStringLiteral("c.example"), QStringLiteral("https"),
                                        canned({true, 404, QString(), QByteArray()})),
                  new zk::FaviconWidget(QString(), QStringLiteral("https"), canned({}))});
    return page;
}
