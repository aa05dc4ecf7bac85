#include "gallery/gallery_section.h"
#include "widgets/ui/app_bank_logo.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace zk::gallery::bank_logo_section {
QByteArray demoPicture() {
    QImage img(80, 80, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 80, 80);
    g.setColorAt(0, QColor(0xFFFFC107));
    g.setColorAt(1, QColor(0xFFE65100));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("MB"));
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}
}  // namespace zk::gallery::bank_logo_section

ZK_GALLERY_SECTION(app_bank_logo, "Bank logo") {
    auto* page = new SectionPage(QStringLiteral("Bank logo"));
    struct Bank {
        const char* name;
        const char* alt;
    };
    const Bank banks[] = {{"Maybank", ""},       {"中国银行", "Bank of China"}, {"中国银行", ""},
                          {"CIMB Bank", ""},     {"!!!", ""},                 {"招商银行", ""},
                          {"Public Bank", ""},   {"HSBC", ""}};
    QList<QWidget*> letters;
    for (const Bank& b : banks) {
        zk::AppBankLogoArgs a;
        a.name = QString::fromUtf8(b.name);
        a.altName = QString::fromUtf8(b.alt);
        a.size = 40;
        letters << new zk::AppBankLogo(a);
    }
    page->addRow(QStringLiteral("Letter tiles (40): Maybank, 中国银行 / Bank of China, 中国银行, CIMB, \"!!!\", 招商银行, Public Bank, HSBC"),
                 letters);
    QList<QWidget*> sizes;
    for (int size : {32, 36, 40}) {
        zk::AppBankLogoArgs a;
        a.name = QStringLiteral("Maybank");
        a.size = size;
        a.bytes = bank_logo_section::demoPicture();
        sizes << new zk::AppBankLogo(a);
    }
    zk::AppBankLogoArgs broken;
    broken.name = QStringLiteral("Maybank");
    broken.size = 40;
    broken.bytes = QByteArray("not a picture");
    sizes << new zk::AppBankLogo(broken);
    page->addRow(QStringLiteral("A picture at 32, 36 and 40; an undecodable one falls back to the letter"), sizes);
    return page;
}
