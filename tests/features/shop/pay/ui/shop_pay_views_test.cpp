// The pay methods page and sheets drawn offscreen over the test peer's demo
// stores, the English pack and the light skin, 480 points wide: what each
// state shows, checked by the parts' object names, and grabbed to
// ZK_TEST_SHOTS when it is set (docs/screens/shop/money/README.md).
#include "features/shop/pay/shop_pay_add_sheet.h"
#include "features/shop/pay/ui/shop_pay_method_view.h"
#include "features/shop/pay/ui/shop_pay_sheets_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "features/shop/pay/shop_pay_peer_fixture.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

namespace zk::test {

namespace shop_pay_views_test_detail {

// Translates from the real English pack, so the screens carry their true texts and widths rather
// than keys.
class EnglishTexts : public Translator {
public:
    EnglishTexts() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // If the file can't be opened or parsed the pack stays an empty object, and translate()
        // then gives back the keys instead of failing.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        // A missing key, or one whose value is not a string, shows as the key itself.
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        // Placeholders are written as @ and the parameter's name: with n = 3 the text "@n left"
        // becomes "3 left".
        for (auto p = params.constBegin(); p != params.constEnd(); ++p)
            text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    Json m_pack = Json::object();
};

}  // namespace shop_pay_views_test_detail

// Adds what real widgets need to the peer fixture: texts, a theme and a frame to live in. A test
// builds its controller or model, hands the view to show() and then asks part() for the pieces by
// object name.
class ShopPayViewsTest : public ShopPayPeerFixture {
protected:
    void SetUp() override {
        ShopPayPeerFixture::SetUp();
        // The translator is bound by address and belongs to this fixture, so TearDown has to
        // unbind it before the member is destroyed.
        Registry::instance().bind<Translator>(&english);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        // Palette and style sheet belong to the application, not to the frame, so they reach each
        // widget shown later. The style sheet is cleared again in TearDown to keep it from other
        // tests.
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        // The widgets go first, while the translator and the themes they may use are still
        // registered. The rest is undone after them, and the base fixture comes last.
        frame.reset();
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
        ShopPayPeerFixture::TearDown();
    }

    static ShopPayMethodViewParts parts() {
        ShopPayMethodViewParts p;
        p.icon = [](const ShopPayMethod& m, QWidget* parent) -> QWidget* {
            return new PayMethodIcon(shopPayIconOf(m), parent);
        };
        // Times are shown as plain milliseconds, so the screen doesn't depend on the time zone or
        // locale of the machine.
        p.time = [](qint64 ms) { return QString::number(ms); };
        return p;
    }
    // The widget (taken over) shown in a page-coloured frame, grabbed as name.
    QWidget* show(QWidget* w, const QString& name, int height = 900) {
        // A new frame replaces the last one, which destroys the widget shown before it. Pointers
        // from an earlier show() or part() are then no longer valid.
        frame = std::make_unique<QWidget>();
        frame->setAutoFillBackground(true);
        auto* col = new QVBoxLayout(frame.get());
        col->setContentsMargins(0, 0, 0, 0);
        // From here the frame owns the widget, so a test passes a plain new and doesn't delete it.
        w->setParent(frame.get());
        col->addWidget(w);
        frame->resize(480, height);
        frame->show();
        // Several passes, because a layout or repaint can post further events. Without them the
        // parts might not be in place when they are checked or grabbed.
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) frame->grab().save(shotPath(name));
        return w;
    }
    // Finds the first visible widget of that type and name. A hidden one counts as absent, so
    // nullptr means the user can't see it. A widget is visible only when its parents are shown, so
    // show() has to come first.
    template <typename T = QWidget>
    T* part(const QString& name) {
        for (T* w : frame->findChildren<T*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    shop_pay_views_test_detail::EnglishTexts english;
    // Owns the widget on show and is where part() searches, so part() must not be called before
    // show().
    std::unique_ptr<QWidget> frame;
};

TEST_F(ShopPayViewsTest, AStoreShortOfItsIdentityCheckShowsTheNotice) {
    auto c = page(QStringLiteral("0"), QStringLiteral("1002"));
    show(new ShopPayMethodView(*c, parts()), QStringLiteral("shop_paymethod_kyc"), 700);
    ASSERT_NE(part(QStringLiteral("shoppay_kyc_notice")), nullptr);
    EXPECT_NE(part(QStringLiteral("shoppay_go_kyc")), nullptr) << "the owner may go to the verification";
    auto* add = part<QPushButton>(QStringLiteral("shoppay_add"));
    ASSERT_NE(add, nullptr);
    // The add button stays on the page but is disabled. That is different from a read-only page:
    // the readonly part is missing and the existing method keeps its switch.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(part(QStringLiteral("shoppay_readonly")), nullptr);
    EXPECT_NE(part(QStringLiteral("shoppay_switch_100201")), nullptr);
}

TEST_F(ShopPayViewsTest, ANarrowedLocationWithNothingTakenSaysSo) {
    auto c = page(QStringLiteral("3"));
    // Finished before the view is built, so the first drawing already has the narrowed state and
    // no update of the view is involved.
    test::await(c->runSetNarrow(true));
    show(new ShopPayMethodView(*c, parts()), QStringLiteral("shop_paymethod_narrow_none"), 800);
    EXPECT_NE(part(QStringLiteral("shoppay_mode")), nullptr);
    EXPECT_NE(part(QStringLiteral("shoppay_narrow_none")), nullptr);
    // A method the location could take over is still offered, although nothing has been taken yet.
    EXPECT_NE(part(QStringLiteral("shoppay_ref_100102")), nullptr);
    EXPECT_EQ(part(QStringLiteral("shoppay_ref_100104")), nullptr) << "an off method is not taken over";
}

TEST_F(ShopPayViewsTest, TheCryptoSectionOffersPairsAndTheAddressesOfTheChosenNetwork) {
    // Two wallets of different origin, one registered address and one bound from outside, so that
    // the sheet has both sorts to offer for one network.
    wallet.registerAddress(sn, QStringLiteral("evm"), QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"),
                           QStringLiteral("mainnet"));
    wallet.bindExternal(sn, QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D"), 1, 1);
    ShopPayList list = test::await(api.list(kStore));
    ShopPayAddDeps d;
    d.api = &api;
    // Each feature counts as switched on, so no option is missing because of a setting.
    d.featureOn = [](const QString&) { return true; };
    d.nowMs = [this] { return now; };
    auto* model = new ShopPayAddSheet(std::move(d), test::await(api.store(kStore)), list);
    AppFormSheet* sheet = shopPayAddSheetView(model, {});
    model->chooseKind(3);
    // Choosing the kind starts the loading of the networks. The pair is picked only after they
    // have arrived.
    ASSERT_TRUE(test::spinUntil([&] { return model->state().nets.has_value(); }, 30000));
    model->choosePair(QStringLiteral("2|0"));
    // The key is a number, an underscore and the address. The registered address is listed under 1
    // and the external one under 2, as the option names checked below show.
    model->chooseAddress(QStringLiteral("1_0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    show(sheet, QStringLiteral("shop_paymethod_add_crypto"), 1000);
    EXPECT_NE(part(QStringLiteral("shoppay_add_pair")), nullptr);
    EXPECT_NE(part(QStringLiteral("shoppay_addr_opt_1_0x9858EfFD232B4033E47d90003D41EC34EcaEda94")), nullptr);
    EXPECT_NE(part(QStringLiteral("shoppay_addr_opt_2_0x8617E340B3D01FA5F11F306F4090FD50E238070D")), nullptr)
        << "an external wallet of any chain";
    EXPECT_NE(part(QStringLiteral("shoppay_add_crypto_note")), nullptr);
    auto* submit = part<QPushButton>(QStringLiteral("shoppay_add_submit"));
    ASSERT_NE(submit, nullptr);
    // Submitting is possible now that a pair and an address are both chosen. The later change of
    // pair takes this away again.
    EXPECT_TRUE(submit->isEnabled());

    // Tron: no address of that family, the way to the wallet instead.
    model->choosePair(QStringLiteral("3|0"));
    // The sheet is already on screen, so the view has to follow the model by itself; these passes
    // give it time to do so. The button is then looked up again by name, in case the view has
    // replaced it.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    EXPECT_NE(part(QStringLiteral("shoppay_no_addr")), nullptr);
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("shoppay_add_submit"))->isEnabled());
}

TEST_F(ShopPayViewsTest, ThePublicQuestionShowsTheAddress) {
    // The body is drawn by itself, without the page or a controller, as it needs nothing but the
    // address.
    show(shopPayPublicBody(QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")),
         QStringLiteral("shop_paymethod_public"), 220);
    EXPECT_NE(part(QStringLiteral("shoppay_public_addr")), nullptr);
}

}  // namespace zk::test
