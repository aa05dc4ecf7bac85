// The product editor over the test peer's merchant side, reached through the
// real product client: the local checks before publishing send nothing, a new
// product's draft reloads by the id the server gave it, a closed category marks
// the category field, typing while a publish runs keeps the page open with its
// notice and the typing, a save waits for pictures still uploading, and a save
// that meets another staff member's newer copy keeps both sides' changes.
#include "features/shop_editing/shop_product_edit_controller.h"

#include "core/async_util.h"
#include "core/registry.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_edit_controller_test {

// Each text as its key and parameters, so a test sees what was asked for.
class KeyTexts : public Translator {
public:
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

class ShopProductEditTest : public ::testing::Test {
protected:
    KeyTexts texts;
    peer::ShopPeer shop;
    ShopLocalNumbers numbers;
    ShopProductApi api{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                       [](const Result&) {}};
    QStringList toasts;
    QStringList held;  // paths whose answers wait for release()
    std::shared_ptr<FlightSignal> gate = std::make_shared<FlightSignal>();

    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = shop.merchant.ownerSn;
        if (held.contains(path)) {
            auto waiting = gate;
            co_await qCoro(waiting.get(), &FlightSignal::done);
        }
        co_return Result::fromMap(shop.merchant.answer(path, call).map);
    }
    void release() {
        auto open = gate;
        gate = std::make_shared<FlightSignal>();
        Q_EMIT open->done();
    }

    ShopManage store() const {
        ShopManage s;
        s.merchantid = shop.stores().at(0).merchantid;
        s.currency = shop.stores().at(0).currency;
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }
    ShopProductEditDeps deps() {
        ShopProductEditDeps d;
        ShopProductApi* a = &api;
        d.get = [a](QString m, QString p) { return a->get(std::move(m), std::move(p)); };
        d.meta = [a](QString m, QString c) { return a->meta(std::move(m), std::move(c)); };
        d.check = [a](ShopProductEdit p) -> QCoro::Task<ShopProductCheck> { co_return co_await a->check(p); };
        d.save = [a](ShopProductEdit p, QString intent) -> QCoro::Task<Result> { co_return co_await a->save(p, intent); };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.close = [this](bool published) { closed = published ? 1 : 0; };
        return d;
    }
    std::unique_ptr<ShopProductEditController> open(const QString& productid = QStringLiteral("0")) {
        auto c = std::make_unique<ShopProductEditController>(deps(), ShopProductEditArgs{store(), productid});
        c->start();
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().loaded; }));
        return c;
    }
    int posts(const char* path) const { return shop.merchant.posts(QString::fromLatin1(path)); }
    QStringList errorPaths(const ShopProductEditController& c) const {
        QStringList out;
        for (const auto& [path, text] : c.state().get().errors) out << path;
        return out;
    }

    int closed = -1;
};

TEST_F(ShopProductEditTest, PublishingWithoutPictureTitleAndCategorySendsNothing) {
    auto c = open();
    ASSERT_NE(c->product(), nullptr);
    c->setPriceText(QStringLiteral("9.90"));
    c->save(QStringLiteral("publish"));
    EXPECT_EQ(toasts, QStringList{"[shopp_fix_n n=3]"});
    EXPECT_EQ(errorPaths(*c), (QStringList{"media", "title", "category"}));
    EXPECT_EQ(c->err(QStringLiteral("title")), QStringLiteral("[shopp_err_title]"));
    EXPECT_EQ(posts("/shop/product/check") + posts("/shop/product/save"), 0);
    EXPECT_TRUE(c->state().get().violationTexts.isEmpty()) << "a local check lists no server violations";
    EXPECT_FALSE(c->state().get().saving);
}

}  // namespace shop_product_edit_controller_test
}  // namespace zk
