// The application and return address pages as a user sees them: line cards
// with their notes, the amount field and its cap once a line is picked, the
// validation message only after a refused submit, a comma typed into the amount
// grouping thousands or refused, never dropped; the address form with its
// errors after a refused save. Pictures in both skins (ZK_TEST_SHOTS,
// docs/screens/shop/refund).
#include "features/shop/refund/ui/shop_refund_apply_view.h"
#include "features/shop/refund/ui/shop_refund_return_addr_view.h"

#include "core/registry.h"
#include "features/chat/room/english_texts.h"
#include "features/shop/refund/shop_refund_apply_controller.h"
#include "features/shop/refund/shop_refund_return_addr_controller.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/refund/ui/shop_refund_sheets.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_apply_views_test_detail {

// Needs Themes in the registry, so it can only run after SetUp. The palette and the style sheet
// are set on the application, outside the registry, and outlive a page; a test that compares or
// pictures colours calls this first.
void skin(Skins s) {
    find<Themes>().updateTheme(s);  // the kit's colours follow the skin too
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// One refundable line. Amounts are strings in minor units, so the cap "4800" stands for 48.00 in a
// currency of two decimals. The tests vary what decides the card's note: leftN is the count named
// in it, 0 gives the text for none left, and busy gives its own text and switches the pick off.
ShopRefundOption option(QString id, qint64 leftN, bool busy, QList<int> kinds) {
    ShopRefundOption o;
    o.lineid = std::move(id);
    o.kinds = std::move(kinds);
    o.reasons = {1, 2, 3, 4};
    o.maxAmount = QStringLiteral("4800");
    o.shipShare = QStringLiteral("500");
    o.maxQty = QStringLiteral("2");
    o.leftN = leftN;
    o.busy = busy;
    o.deadlineMs = 1'767'830'400'000;  // 8 Jan 2026
    return o;
}

ShopOrderDetail order() {
    ShopOrderDetail d;
    const auto line = [](const char* id, const char* title, const char* spec) {
        ShopOrderLine l;
        l.lineid = QString::fromLatin1(id);
        l.title = QString::fromLatin1(title);
        l.spec = QString::fromLatin1(spec);
        l.payAmt = ShopAmount::ofFiat(QStringLiteral("4800"), QStringLiteral("MYR"));
        return l;
    };
    d.lines << line("11", "Kopi O, roasted beans 500 g", "Dark roast") << line("12", "Enamel cup", "")
            << line("13", "Gift card", "");
    return d;
}

QByteArray png(QColor colour) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The view builds its shots, quantity and money widgets through these three factories. Each copies
// the part's fields into the arguments of the real widget, so the test clicks and types into the
// same widgets a user gets. The key prefix must be passed on, since the tests find fields by
// object name.
ShopRefundApplyViewParts parts() {
    ShopRefundApplyViewParts p;
    p.shots = [](ShopRefundShotsPart s, QWidget* parent) -> QWidget* {
        ShopProofPickerArgs a;
        a.shots = s.shots;
        a.onChanged = s.onChanged;
        a.enabled = s.enabled;
        a.max = s.max;
        a.error = s.error;
        a.keyPrefix = s.keyPrefix;
        return new ShopProofPicker(std::move(a), parent);
    };
    p.qty = [](ShopRefundQtyPart q, QWidget* parent) -> QWidget* {
        ShopQtyFieldArgs a;
        a.value = q.value;
        a.onChanged = q.onChanged;
        a.label = QStringLiteral("Quantity");
        a.scale = q.scale;
        a.min = QStringLiteral("0");
        a.max = q.max;
        a.keyPrefix = q.keyPrefix;
        return new ShopQtyField(std::move(a), parent);
    };
    p.money = [](const std::optional<ShopAmount>& unit, const QString& minor, int size, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs a;
        a.size = size;
        // Without a usable amount the optional is empty; the default ShopAmount is then drawn
        // instead of reading an empty optional.
        return new ShopAmountText(shopAmountWith(unit, minor).value_or(ShopAmount{}), a, parent);
    };
    return p;
}

}  // namespace shop_refund_apply_views_test_detail

namespace vd = shop_refund_apply_views_test_detail;

// The page under test belongs to the fixture, with its view and controller as children, so a
// failed ASSERT that leaves the test early still frees them in TearDown.
class ShopRefundApplyViewsTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().put(std::make_unique<Themes>(), {}, true); }
    // The page goes first, while Themes is still registered, so nothing the widgets do on their
    // way out meets a missing Themes. The style sheet is cleared last because it is shared by the
    // whole test program.
    void TearDown() override {
        page.reset();
        Registry::instance().remove<Themes>({}, true);
        qApp->setStyleSheet(QString());
    }
    // Takes ownership of the widget and deletes the page before it. In a loop the former page
    // therefore lives until the next one is shown, not until its own turn ends.
    void show(QWidget* w, int height) {
        page.reset(w);
        w->resize(440, height);
        w->show();
        QCoreApplication::processEvents();
    }
    // Looks for a widget that is shown, not one that merely exists: a hidden widget of the same
    // name is passed over, and null means the user doesn't see it. That lets EXPECT_FALSE on the
    // result stand for "not on the page".
    template <typename W>
    W* child(const QString& name) {
        for (W* w : page->findChildren<W*>(name))
            if (w->isVisibleTo(page.get())) return w;
        return nullptr;
    }
    // Handling one event can post others, so a single pass may stop before the page has caught up
    // with a change in the state; three passes give such follow-ups their turn.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // An ASSERT returns from this helper only, not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. The skin ends the name: "shopr_apply" in the dark skin is saved as
    // shopr_apply_dark.
    void picture(const QString& name, Skins s) {
        settle();
        ASSERT_TRUE(page->grab().save(shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
    }

    EnglishTexts texts;
    std::unique_ptr<QWidget> page;
};

TEST_F(ShopRefundApplyViewsTest, ApplicationShowsEachLinesStateAndTheMessageOnlyAfterASubmit) {
    for (Skins s : {Skins::light, Skins::dark}) {
        vd::skin(s);
        ShopRefundApplyDeps d;
        d.options = [](QString, QString) -> QCoro::Task<ShopRefundOptions> {
            // One option for each note a card can show here: 11 has two left, 12 is busy although
            // it has one left, and 13 has none left.
            co_return ShopRefundOptions{{vd::option(QStringLiteral("11"), 2, false, {1, 2}),
                                         vd::option(QStringLiteral("12"), 1, true, {1}),
                                         vd::option(QStringLiteral("13"), 0, false, {1})},
                                        false};
        };
        d.order = [](QString, QString) -> QCoro::Task<ShopOrderDetail> { co_return vd::order(); };
        // Qt deletes children in the order they were added. The view joins the holder in its
        // constructor and the controller afterwards, so the view is gone before the controller it
        // refers to.
        auto* holder = new QWidget;
        auto* c = new ShopRefundApplyController(std::move(d), QStringLiteral("7"), QStringLiteral("9"));
        c->updateTitle(zk::tr(QStringLiteral("shopr_apply_title")));
        auto* view = new ShopRefundApplyView(*c, vd::parts(), holder);
        c->setParent(holder);  // goes after the view, as the registration does
        view->resize(440, 1500);
        c->start();
        show(holder, 1500);
        // The holder has no layout, so the view doesn't follow its size and is fitted by hand.
        view->resize(holder->size());
        // start() loads through coroutines; the cards can't be checked until the order is in the
        // state.
        ASSERT_TRUE(spinUntil([&] { return c->state().get().order.has_value(); }));
        settle();
        QLabel* note = child<QLabel>(QStringLiteral("shopr_apply_line_note_11"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), QStringLiteral("Dark roast · ") +
                                    zk::tr(QStringLiteral("shopr_apply_left_n"), {{QStringLiteral("n"), QStringLiteral("2")}}));
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopr_apply_line_note_12"))->text(), zk::tr(QStringLiteral("shopr_apply_busy")));
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopr_apply_line_note_13"))->text(), zk::tr(QStringLiteral("shopr_apply_no_left")));
        EXPECT_FALSE(child<QWidget>(QStringLiteral("shopr_apply_pick_12"))->isEnabled());

        c->toggle(QStringLiteral("11"), true);
        settle();
        EXPECT_TRUE(child<QWidget>(QStringLiteral("shopr_apply_amount_11")));
        EXPECT_TRUE(child<QWidget>(QStringLiteral("shopr_apply_qty_11")));
        EXPECT_FALSE(child<QLabel>(QStringLiteral("shopr_apply_err"))) << "no message before a submit";
        c->submit();
        settle();
        QLabel* err = child<QLabel>(QStringLiteral("shopr_apply_err"));
        ASSERT_TRUE(err);
        // The reason hasn't been chosen either at this point, yet the one message shown is about
        // the kind, so this also fixes which check speaks first.
        EXPECT_EQ(err->text(), zk::tr(QStringLiteral("shopr_apply_err_kind")));
        // From here the input is completed without another submit, so the message has to go away
        // on the changes alone.
        c->setKind(2);
        c->setReason(3);
        c->setShots({ShopRefundShot{vd::png(QColor(0xC0, 0x80, 0x40)), QStringLiteral("a.png")}});
        c->note().setText(QStringLiteral("The bag arrived torn and half the beans spilled."));
        settle();
        EXPECT_FALSE(child<QLabel>(QStringLiteral("shopr_apply_err"))) << "the message follows the input";
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopr_apply"), s));
    }
}

// "2,75" reaches the check and is refused instead of asking for 275.00; a grouping comma is read.
TEST_F(ShopRefundApplyViewsTest, ACommaTypedIntoTheAmountGroupsThousandsOrIsRefused) {
    struct Case {
        const char* typed;
        std::optional<QString> sent;  // none: refused with the amount's message
    };
    // A comma counts only as a thousands separator. "2,75" and "100,50" have two digits after it
    // and are refused, while "1,500.00" is 1500.00 and is sent as "150000" in minor units.
    const QList<Case> cases{{"2,75", std::nullopt}, {"100,50", std::nullopt}, {"1,500.00", QString("150000")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        QList<QList<ShopRefundLineAmt>> applied;
        ShopRefundApplyDeps d;
        d.options = [](QString, QString) -> QCoro::Task<ShopRefundOptions> {
            ShopRefundOption o = vd::option(QStringLiteral("11"), 2, false, {1, 2});
            // The cap is raised above the amounts that matter: 150000 has to pass, and a "2,75"
            // misread as 275.00 would be 27500 and pass too, so its refusal can't come from the
            // cap. With the usual 4800 both would be stopped for being too large.
            o.maxAmount = QStringLiteral("200000");
            co_return ShopRefundOptions{{o}, false};
        };
        d.order = [](QString, QString) -> QCoro::Task<ShopOrderDetail> { co_return vd::order(); };
        d.apply = [&applied](QString, QString, int, QList<ShopRefundLineAmt> lines, QString, QStringList,
                             int) -> QCoro::Task<QString> {
            // Records what would be sent. An empty list after submit shows that the check stopped
            // the application before this call.
            applied << lines;
            co_return QStringLiteral("55");
        };
        auto* holder = new QWidget;
        auto* c = new ShopRefundApplyController(std::move(d), QStringLiteral("7"), QStringLiteral("9"));
        auto* view = new ShopRefundApplyView(*c, vd::parts(), holder);
        c->setParent(holder);
        c->start();
        show(holder, 1500);
        view->resize(holder->size());
        ASSERT_TRUE(spinUntil([&] { return c->state().get().order.has_value(); }));
        c->toggle(QStringLiteral("11"), true);
        c->setKind(1);
        c->setReason(3);
        settle();
        QWidget* field = child<QWidget>(QStringLiteral("shopr_apply_amount_11"));
        ASSERT_TRUE(field);
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->clear();
        // Typed key by key, because setText() would go around the input checks of the line edit; a
        // comma swallowed while typing shows up in the next comparison.
        QTest::keyClicks(edit, QString::fromLatin1(k.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(k.typed)) << "nothing typed is dropped";
        c->submit();
        // A refusal starts no call that could be waited for, so settling is enough before looking
        // at the list and the message. An accepted amount is sent through a coroutine and is
        // waited for below.
        if (!k.sent) {
            settle();
            EXPECT_TRUE(applied.isEmpty());
            QLabel* err = child<QLabel>(QStringLiteral("shopr_apply_err"));
            ASSERT_TRUE(err);
            EXPECT_EQ(err->text(), zk::tr(QStringLiteral("shopr_apply_err_amount")));
            continue;
        }
        ASSERT_TRUE(spinUntil([&] { return !applied.isEmpty(); }));
        ASSERT_EQ(applied.first().size(), 1);
        EXPECT_EQ(applied.first().first().amount, *k.sent);
    }
}

TEST_F(ShopRefundApplyViewsTest, ReturnAddressShowsItsErrorsAfterARefusedSave) {
    for (Skins s : {Skins::light, Skins::dark}) {
        vd::skin(s);
        ShopMReturnAddrDeps d;
        d.load = [](QString) -> QCoro::Task<std::optional<ShopReturnAddr>> {
            // Everything but one string is filled in, so the refused save has a single cause, the
            // region, which regionError() names below.
            co_return ShopReturnAddr{QStringLiteral("Ann Lee"), QStringLiteral("123456789"), QStringLiteral("MY"),
                                     QString(), QStringLiteral("12 Jalan Tiga, Taman Sri"), QStringLiteral("47000"),
                                     QStringLiteral("60")};
        };
        d.region = QStringLiteral("MY");
        auto* holder = new QWidget;
        auto* c = new ShopMReturnAddrController(std::move(d), QStringLiteral("7"));
        c->updateTitle(zk::tr(QStringLiteral("shopmr_addr_title")));
        auto* view = new ShopMReturnAddrView(*c, TimeSource::system(), {}, holder);
        c->setParent(holder);
        c->start();
        show(holder, 1000);
        view->resize(holder->size());
        ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
        settle();
        ASSERT_TRUE(child<QWidget>(QStringLiteral("shopmr_addr_notice")));
        // Goes through the real button, so the path from the click to the controller's check is
        // tested as well, and the picture then shows the form with its error.
        child<QPushButton>(QStringLiteral("shopmr_addr_save"))->click();
        settle();
        EXPECT_EQ(c->regionError(), zk::tr(QStringLiteral("shopmr_addr_required")));
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopmr_addr"), s));
    }
}

}  // namespace zk::test
