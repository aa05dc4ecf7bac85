#include "gallery/gallery_section.h"
#include "services/shop/kit/ui/shop_category_icon.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

ZK_GALLERY_SECTION(shop_category_icon, "Shop category icon") {
    auto* page = new SectionPage(QStringLiteral("Shop category icon"));
    QList<QWidget*> letters;
    for (const char* name : {"Fruit", "蔬菜", "Kopi & Teh", "!!!", "🍜 Noodles", "Bakery", "Seafood", "Household"})
        letters << new zk::ShopCategoryIcon({QString::fromUtf8(name), {}, 40, std::nullopt, nullptr});
    page->addRow(
        QStringLiteral("Letter tiles (40): Fruit, 蔬菜, Kopi & Teh, \"!!!\", 🍜 Noodles, Bakery, Seafood, Household"),
        letters);
    QImage img(112, 112, QImage::Format_RGB32);
    img.fill(QColor(0xFFFFA000));
    QPainter p(&img);
    p.setBrush(QColor(0xFFD84315));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(56, 60), 34, 30);
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    QList<QWidget*> sizes;
    for (int size : {32, 40, 56})
        sizes << new zk::ShopCategoryIcon(
            {QStringLiteral("Fruit"), QStringLiteral("https://cdn.example/fruit.png"), size, png, nullptr});
    page->addRow(QStringLiteral("A picture at 32, 40 and 56"), sizes);
    return page;
}
