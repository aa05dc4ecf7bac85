#include "gallery/gallery_section.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/media/ui/shop_private_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zk::gallery::shop_media_section {

QByteArray picture(QColor color, const QString& mark) {
    QImage img(240, 180, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(80, 80), 50, 50);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, mark);
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Signs nothing: the demo pictures come with their own addresses.
class NoSigning : public ShopMediaSignCalls {
public:
    QCoro::Task<Json> signProducts(Json, bool, bool) override { co_return Json::object(); }
    QCoro::Task<Json> signCatalog(QString, QString, QStringList) override { co_return Json::object(); }
};

// The demo's signer and store, alive as long as the page.
struct Demo : QObject {
    explicit Demo(QObject* parent, TimeSource time) : QObject(parent), signer(&calls, time) {
        ShopMediaStoreDeps d;
        d.signer = &signer;
        d.fetch = [](QString url, DownloadCancel, qint64) -> QCoro::Task<FetchResult> {
            if (url.contains(QStringLiteral("broken"))) co_return FetchResult::of(FetchStatus::notFound);
            FetchResult r = FetchResult::of(FetchStatus::ok);
            r.bytes = picture(url.contains(QStringLiteral("tea")) ? QColor(0xFF2E7D32) : QColor(0xFFAD1457),
                              url.section(QLatin1Char('/'), -1));
            r.httpStatus = 200;
            co_return r;
        };
        d.account = [] { return QString(); };
        d.cacheOf = [](const QString&) -> std::shared_ptr<MediaCache> { throw std::runtime_error("no disk"); };
        store = std::make_unique<ShopMediaStore>(std::move(d));
    }
    NoSigning calls;
    ShopMediaSigner signer;
    std::unique_ptr<ShopMediaStore> store;
};

ShopMedia media(const QString& key, bool pending = false) {
    ShopMedia m;
    m.k = key;
    m.url = QStringLiteral("https://demo.example/") + key;
    m.pending = pending;
    return m;
}

}  // namespace zk::gallery::shop_media_section

ZK_GALLERY_SECTION(shop_media_image, "Shop picture") {
    namespace d = shop_media_section;
    auto* page = new SectionPage(QStringLiteral("Shop picture"));
    auto* demo = new d::Demo(page, env.time);
    auto make = [&](std::optional<ShopMedia> m, const QString& name, int radius) {
        ShopMediaImageArgs a;
        a.media = std::move(m);
        a.name = name;
        a.size = 72;
        a.radius = radius;
        a.merchantid = QStringLiteral("7");
        a.productid = QStringLiteral("42");
        a.full = true;
        a.ports = {&demo->signer, demo->store.get(), env.time};
        return new ShopMediaImage(std::move(a));
    };
    page->addRow(QStringLiteral("Shown (corners 0 and 12), pending, failed with retry"),
                 {make(d::media(QStringLiteral("tea")), QStringLiteral("Tea"), 0),
                  make(d::media(QStringLiteral("durian")), QStringLiteral("Durian"), 12),
                  make(d::media(QStringLiteral("new"), true), QStringLiteral("New"), 8),
                  make(d::media(QStringLiteral("broken")), QStringLiteral("Kopi"), 8)});
    page->addRow(QStringLiteral("No picture: the name's first letter, none for an empty name"),
                 {make(std::nullopt, QStringLiteral("  Nasi lemak"), 8), make(std::nullopt, QStringLiteral("榴莲"), 8),
                  make(std::nullopt, QString(), 8)});
    return page;
}

ZK_GALLERY_SECTION(shop_private_image, "Shop private picture") {
    namespace d = shop_media_section;
    auto* page = new SectionPage(QStringLiteral("Shop private picture"));
    auto tile = [](int size, ShopPrivateLoader loader, const QString& prefix) {
        return new ShopPrivateImage({{}, std::move(loader), size, QStringLiteral("Payment proof"), prefix});
    };
    ShopPrivateLoader ok = []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return d::picture(QColor(0xFF1565C0), QStringLiteral("proof"));
    };
    ShopPrivateLoader failing = []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
    ShopPrivateLoader never = []() -> QCoro::Task<std::optional<QByteArray>> {
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return std::nullopt;
    };
    page->addRow(
        QStringLiteral("64, 72 and 96 (tap to open the viewer), failed, loading"),
        {tile(64, ok, QStringLiteral("g64")), tile(72, ok, QStringLiteral("g72")), tile(96, ok, QStringLiteral("g96")),
         tile(72, failing, QStringLiteral("gbad")), tile(72, never, QStringLiteral("gwait"))});
    return page;
}
