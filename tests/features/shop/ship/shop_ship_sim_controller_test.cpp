// The shipping simulation over scripted replies: what a run sends and when it
// does not start, a reply that arrives after an edit (or after the page
// closed) counting for nothing, the basket's limit, adding a line through the
// product and SKU pickers and the line sheet, and the line sheet's form.
#include "features/shop/ship/shop_ship_sim_controller.h"
#include "features/shop/ship/shop_ship_sim_line_form.h"

#include "models/shop/common/shop_query.h"
#include "support/kit_fakes.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ship_sim_controller_test {

// Runs the simulation controller on scripted dependencies: each callback notes what it was asked
// and answers from the fixture's fields, read at the moment of the call. Server replies and picker
// answers wait at two separate gates, so a test can hold a run in flight, act in between and then
// let the reply arrive. Basket lines are added through the controller's own path from product over
// SKU to line sheet, so tests that need lines go that way too. The line sheet's form is tested
// separately at the end, without the controller.
template <typename T>
QCoro::Task<T> gated(test::ReplyGate* gate, T value) {
    co_await gate->pass();
    co_return value;
}

// Throwing inside the coroutine lets the error surface where the controller awaits the SKUs and
// not at the call itself, as a failed request would.
QCoro::Task<QList<QPair<QString, QString>>> skusOf(QList<QPair<QString, QString>> skus, bool fail) {
    if (fail) throw ShopManageError(Result::fromMsgWithState(QStringLiteral("down"), -1));
    co_return skus;
}

// The result and the failure are copied in at the call, so changing the fixture's fields later
// does not alter a run already under way. The gate comes first, so a failure can be held back just
// like a reply.
QCoro::Task<ShopShipSimResult> simulated(test::ReplyGate* gate, ShopShipSimResult result,
                                         std::optional<Result> failure) {
    co_await gate->pass();
    if (failure) throw ShopManageError(*failure);
    co_return result;
}

// One started run as the controller sent it, for comparing with what was typed.
struct Sent {
    QString merchantid;
    int delivery = 0;
    QList<ShopShipSimLine> lines;
    Json dest;
};

// The SKU id is the product id with a 1 appended, so "100" gives "1001", and different products
// never share a SKU. An empty amount leaves the price open.
ShopShipSimLine line(const char* product, const char* amount = "") {
    ShopShipSimLine l;
    l.productid = QString::fromLatin1(product);
    l.skuid = l.productid + QStringLiteral("1");
    l.productTitle = QStringLiteral("Kopi ") + l.productid;
    l.qty = QStringLiteral("2");
    l.amount = QString::fromLatin1(amount);
    return l;
}

class ShopShipSimControllerTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }
    // A coroutine still waiting at the gate is let through while the fixture's members exist.
    void TearDown() override { gate.release(); }

    // Can be called again within a test to start over with another store country. The new
    // controller replaces the old one, while the recorded calls and scripted answers stay as they
    // are.
    void make(QString country = QStringLiteral("SG")) {
        ShopShipSimDeps d;
        d.simulate = [this](QString m, int delivery, QList<ShopShipSimLine> lines, Json dest) {
            // Noted before the gate, so sent counts the runs that were started, whether or not
            // they have been answered.
            sent.push_back({m, delivery, lines, dest});
            return simulated(&gate, reply, failure);
        };
        d.pickProduct = [this](QString) { return gated(&pickGate, picked); };
        d.productSkus = [this](QString, QString) { return skusOf(skus, skusFail); };
        d.pickOne = [this](QString title, QString prefix, AppSelectOptions<QString> options) {
            pickTitles << title + "|" + prefix + "|" + QString::number(options.size());
            return gated(&pickGate, chosenSku);
        };
        d.lineSheet = [this](ShopShipSimLine l, QString currency) {
            sheets << l;
            currencies << currency;
            // By default the sheet confirms the line it was given. sheetAnswer replaces that line,
            // and dismiss, applied last, wins over both.
            std::optional<ShopShipSimLine> out = l;
            if (sheetAnswer) out = sheetAnswer;
            if (dismiss) out.reset();
            return gated(&pickGate, out);
        };
        d.confirmRemove = [this](QString text) {
            removeAsked << text;
            return gated(&pickGate, true);
        };
        d.fetchRegions = [this]() -> QCoro::Task<> {
            ++fetches;
            co_return;
        };
        d.regionsReady = [] { return true; };
        // Only MY has a region tree here; every other country gets none, which the controller
        // passes on from regionRoot().
        d.regionRoot = [](QString country) -> std::optional<QString> {
            if (country == QLatin1String("MY")) return QStringLiteral("1001");
            return std::nullopt;
        };
        ShopManage store;
        store.merchantid = QStringLiteral("1001");
        store.currency = QStringLiteral("MYR");
        store.country = std::move(country);
        c = std::make_unique<ShopShipSimController>(std::move(d), store);
    }
    const ShopShipSimState& s() const { return c->state().get(); }
    // Adds n different lines through the real adding path, with products numbered from 100. Each
    // round offers a single SKU, so no SKU picker comes up, and the sheet answers with the
    // prepared line.
    void withLines(int n) {
        for (int i = 0; i < n; ++i) {
            sheetAnswer = line(QByteArray::number(100 + i).constData());
            picked = QPair<QString, QString>{sheetAnswer->productid, sheetAnswer->productTitle};
            skus = {{sheetAnswer->skuid, QString()}};
            test::await(c->addLineTask());
        }
        // Left set, the last line would go on answering every later sheet; cleared, the sheet
        // again confirms what it is given.
        sheetAnswer.reset();
    }

    test::ReplyGate gate, pickGate;
    std::unique_ptr<ShopShipSimController> c;
    std::vector<Sent> sent;
    ShopShipSimResult reply;
    std::optional<Result> failure;
    std::optional<QPair<QString, QString>> picked;
    QList<QPair<QString, QString>> skus;
    bool skusFail = false;
    std::optional<QString> chosenSku;
    std::optional<ShopShipSimLine> sheetAnswer;
    bool dismiss = false;
    QList<ShopShipSimLine> sheets;
    QStringList currencies, pickTitles, removeAsked;
    int fetches = 0;
};

TEST_F(ShopShipSimControllerTest, ARunNeedsALineAndForLocalDeliveryADistance) {
    EXPECT_EQ(s().country, "SG");
    test::await(c->runTask());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(s().tried);
    // The empty basket is pointed out only once a run has been tried, and the hint goes away as
    // soon as there is a line.
    EXPECT_TRUE(c->needLineShown());

    withLines(1);
    EXPECT_FALSE(c->needLineShown());
    c->setDelivery(2);
    struct Case {
        const char* typed;
        bool runs;
    };
    // The distance may be 0 to 10000000, both ends included. Empty is not read as 0 but refused.
    for (const Case& k : std::vector<Case>{{"", false}, {"10000001", false}, {"10000000", true}, {"0", true}}) {
        c->distance().setText(QString::fromLatin1(k.typed));
        // Compares with the count just before the run, because the accepted distances leave their
        // runs in sent.
        const size_t before = sent.size();
        test::await(c->runTask());
        EXPECT_EQ(sent.size() > before, k.runs) << k.typed;
        EXPECT_EQ(c->distanceError().has_value(), !k.runs) << k.typed;
        if (k.runs) {
            EXPECT_EQ(sent.back().delivery, 2);
            // Local delivery sends the distance as a number and nothing else, with no country or
            // postcode beside it.
            EXPECT_EQ(sent.back().dest, (Json{{"distance_m", QString::fromLatin1(k.typed).toLongLong()}}));
        }
    }
}

TEST_F(ShopShipSimControllerTest, AnExpressRunSendsTheCountryNoRegionAndTheTrimmedPostcode) {
    withLines(2);
    c->postcode().setText(QStringLiteral(" 018956 "));
    test::await(c->runTask());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().merchantid, "1001");
    EXPECT_EQ(sent.back().delivery, 1);
    EXPECT_EQ(sent.back().lines.size(), 2);
    // With no region chosen, the region is still sent, as "0". The spaces around the postcode are
    // gone, while its leading zero stays because it is sent as text.
    EXPECT_EQ(sent.back().dest, (Json{{"country", "SG"}, {"region1_id", "0"}, {"postcode", "018956"}}));
    EXPECT_FALSE(s().running);
    ASSERT_TRUE(s().result.has_value());

    // A country change clears the region and the shown answer.
    c->setCountry(QStringLiteral("MY"));
    // Sets a region under MY so that the next country change has one to clear.
    c->setRegion(QStringLiteral("1101"));
    EXPECT_EQ(c->regionRoot(), std::optional<QString>("1001"));
    c->setCountry(QStringLiteral("CN"));
    EXPECT_EQ(s().region1, "");
    EXPECT_FALSE(s().result.has_value());
    EXPECT_EQ(c->regionRoot(), std::nullopt);
}

TEST_F(ShopShipSimControllerTest, AReplyAfterAnyEditOrAfterClosingCountsForNothing) {
    withLines(1);
    // Each entry changes one input during a run. setDelivery(1) sets the kind already chosen, so
    // even an edit that changes nothing drops the run.
    const std::vector<std::function<void()>> edits = {
        [this] { c->postcode().setText(QStringLiteral("5")); },
        [this] { c->setCountry(QStringLiteral("MY")); },
        [this] { c->setDelivery(1); },
        [this] { c->setRegion(QStringLiteral("1102")); },
    };
    // A recognisable amount, so that a late reply leaking into the state would show up as a
    // result.
    reply.fee = QStringLiteral("900");
    for (size_t i = 0; i < edits.size(); ++i) {
        // The gate has to be closed before run(), or the reply would arrive before the edit could
        // be made.
        gate.held = true;
        c->run();
        QApplication::processEvents();
        // Proves that the run really is waiting; otherwise the checks after the edit would pass
        // without testing anything.
        ASSERT_TRUE(s().running) << i;
        edits[i]();
        EXPECT_FALSE(s().running) << "the button is free again at once: " << i;
        // The dropped run's reply arrives only now, after the edit. Neither a result nor an error
        // may appear, so the late answer is ignored whole.
        gate.release();
        QApplication::processEvents();
        EXPECT_FALSE(s().result.has_value()) << i;
        EXPECT_FALSE(s().error.has_value()) << i;
    }
    // A second run while one is on its way does nothing; the last run's reply shows.
    gate.held = true;
    c->run();
    QApplication::processEvents();
    // Counted after the first run was sent, so only a second request could change it.
    const size_t before = sent.size();
    c->run();
    QApplication::processEvents();
    EXPECT_EQ(sent.size(), before);
    gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return s().result.has_value(); }));
    // The reply's fee of "900" is in the smallest unit and is shown as 9.00 in the store's
    // currency.
    EXPECT_EQ(c->totalText(), "MYR 9.00");

    // Closed while a run is on its way.
    gate.held = true;
    c->run();
    QApplication::processEvents();
    c->onClose();
    // Read after onClose(), so a change in gen would have to come from the late reply. running
    // stays true for the same reason: the reply returns without even ending the run.
    const quint64 gen = s().gen;
    gate.release();
    QApplication::processEvents();
    EXPECT_EQ(s().gen, gen);
    EXPECT_TRUE(s().running) << "nothing touched the state after the close";
}

TEST_F(ShopShipSimControllerTest, AFailedRunShowsTheServersTextAndKeepsTheInput) {
    withLines(1);
    c->postcode().setText(QStringLiteral("50000"));
    failure = Result::fromMsgWithState(QStringLiteral("Store closed for shipping"), -1);
    test::await(c->runTask());
    EXPECT_EQ(s().error, std::optional<QString>("Store closed for shipping"));
    EXPECT_EQ(c->postcode().value(), "50000");
    EXPECT_EQ(s().lines.size(), 1);
    // A failure without a text of its own falls back to the general load message, so the error
    // shown is never blank.
    failure = Result::fromMsgWithState(QString(), -1);
    test::await(c->runTask());
    EXPECT_EQ(s().error, std::optional<QString>(zk::tr(QStringLiteral("sys_load_failed"))));
    failure.reset();
    // The next successful run clears the old error by itself, without any edit in between.
    test::await(c->runTask());
    EXPECT_FALSE(s().error.has_value());
    EXPECT_TRUE(s().result.has_value());
}

TEST_F(ShopShipSimControllerTest, TwentyLinesFillTheBasket) {
    withLines(20);
    EXPECT_EQ(s().lines.size(), 20);
    EXPECT_FALSE(c->canAddLine());
    EXPECT_EQ(c->linesTitle(), zk::tr(QStringLiteral("shopship_sim_lines_n"), {{"n", "20"}, {"max", "20"}}));
    // The product picker, the single SKU left from the last round and the sheet would all answer,
    // so only the limit can keep the 21st line out.
    picked = QPair<QString, QString>{"900", "More"};
    test::await(c->addLineTask());
    EXPECT_EQ(s().lines.size(), 20);
}

TEST_F(ShopShipSimControllerTest, AddingALinePicksTheSkuOnlyWhenThereAreSeveral) {
    picked = QPair<QString, QString>{"501", "House blend"};
    skus = {{"5011", "250 g"}};
    test::await(c->addLineTask());
    EXPECT_TRUE(pickTitles.isEmpty()) << "one SKU: no picker";
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.last().skuid, "5011");
    EXPECT_EQ(sheets.last().specText, "250 g");
    // A new line comes to the sheet with quantity 1 and no amount.
    EXPECT_EQ(sheets.last().qty, "1");
    EXPECT_EQ(sheets.last().amount, "");
    EXPECT_EQ(currencies.last(), "MYR");
    ASSERT_EQ(s().lines.size(), 1);
    EXPECT_EQ(c->lineTitle(0), "House blend · 250 g");
    // With the amount left empty, the line says that the current price applies instead of showing
    // a sum.
    EXPECT_EQ(c->lineText(0), zk::tr("shopship_sim_qty_v", {{"v", "1"}}) + " · " + zk::tr("shopship_sim_amount_live"));

    skus = {{"5011", "250 g"}, {"5012", ""}};
    chosenSku = QStringLiteral("5012");
    test::await(c->addLineTask());
    // The picker carries the product's title and is offered both SKUs, including the one without a
    // spec text.
    EXPECT_EQ(pickTitles, QStringList{"House blend|shopship_sim_sku_|2"});
    EXPECT_EQ(sheets.last().skuid, "5012");
    EXPECT_EQ(s().lines.size(), 2);

    // No SKU on sale, a dismissed picker or sheet: nothing is added.
    skus = {};
    // With an empty SKU list there is nothing to choose, so adding ends before the picker and the
    // sheet.
    test::await(c->addLineTask());
    skus = {{"5011", "a"}, {"5012", "b"}};
    chosenSku.reset();
    test::await(c->addLineTask());
    skus = {{"5011", "a"}};
    dismiss = true;
    test::await(c->addLineTask());
    EXPECT_EQ(s().lines.size(), 2);
    dismiss = false;

    // Unlike a dismissed picker, a failed SKU request is reported as an error; the lines already
    // in the basket stay.
    skusFail = true;
    test::await(c->addLineTask());
    EXPECT_EQ(s().error, std::optional<QString>(zk::tr(QStringLiteral("shopship_sim_skus_failed"))));
    EXPECT_EQ(s().lines.size(), 2);
}

TEST_F(ShopShipSimControllerTest, EditingAndRemovingLinesKeepTheirPlaces) {
    withLines(3);
    // A copy with everything but the quantity unchanged, since the sheet's answer replaces the
    // whole line at its index.
    ShopShipSimLine edited = s().lines.at(1);
    edited.qty = QStringLiteral("0.5");
    sheetAnswer = edited;
    test::await(c->editLineTask(1));
    EXPECT_EQ(s().lines.at(1).qty, "0.5");
    EXPECT_EQ(s().lines.size(), 3);
    test::await(c->removeLineTask(0));
    // The question names the line by its title; these lines have no spec text, so only the
    // product's title appears.
    EXPECT_EQ(removeAsked, QStringList{"Kopi 100"});
    ASSERT_EQ(s().lines.size(), 2);
    // The later lines move up by one, so an index taken before a removal points to a different
    // line afterwards.
    EXPECT_EQ(s().lines.at(0).productid, "101");
}

TEST_F(ShopShipSimControllerTest, TheStartAsksForTheRegionTreeAndAnOtherCountryStartsAtMalaysia) {
    const quint64 before = s().regions;
    test::await(c->fetchRegions());
    EXPECT_EQ(fetches, 1);
    // The counter goes up by exactly one when the fetch is done; the tree itself is not handed to
    // the controller by this call.
    EXPECT_EQ(s().regions, before + 1);
    // The store's country is compared without regard to case and kept in capitals: "hk" becomes
    // HK, while "us" is not among the offered countries and falls back to MY.
    make(QStringLiteral("us"));
    EXPECT_EQ(s().country, "MY");
    make(QStringLiteral("hk"));
    EXPECT_EQ(s().country, "HK");
}

TEST(ShopShipSimLineFormTest, QuantityAndAmountReadOnlyAsTheServerTakesThem) {
    struct Case {
        const char* qty;
        const char* amount;
        bool qtyOk;
        bool amountOk;
        const char* sentAmount;
    };
    // The quantity must be above zero, with at most nine digits before the point and three after
    // it, so "1.2345" fails and "123456789.123" passes. The amount may be empty and is then sent
    // empty; if typed, spaces and thousands separators are dropped, so " 1,000.00 " becomes
    // "100000".
    for (const Case& k : std::vector<Case>{{"0", "", false, true, ""},
                                           {"0.0", "", false, true, ""},
                                           {"1.2345", "", false, true, ""},
                                           {"1234567890", "", false, true, ""},
                                           {"0.5", "", true, true, ""},
                                           {"12", "12.5", true, true, "1250"},
                                           {"123456789.123", " 1,000.00 ", true, true, "100000"},
                                           {"3", "1.234", true, false, ""},
                                           {"3", "abc", true, false, ""}}) {
        ShopShipSimLine l;
        l.productid = QStringLiteral("501");
        ShopShipSimLineForm f(l, QStringLiteral("MYR"));
        f.qty().setText(QString::fromLatin1(k.qty));
        f.amount().setText(QString::fromLatin1(k.amount));
        EXPECT_FALSE(f.qtyError() || f.amountError()) << "no error before confirm";
        const std::optional<ShopShipSimLine> done = f.confirm();
        // Both fields are judged on every confirm, and a line comes back only when neither has an
        // error.
        EXPECT_EQ(f.qtyError().has_value(), !k.qtyOk) << k.qty;
        EXPECT_EQ(f.amountError().has_value(), !k.amountOk) << k.amount;
        EXPECT_EQ(done.has_value(), k.qtyOk && k.amountOk) << k.qty << " " << k.amount;
        if (done) {
            EXPECT_EQ(done->amount, QString::fromLatin1(k.sentAmount));
            // The product was never typed into the form, so the confirmed line has to carry it
            // over from the line it was opened with.
            EXPECT_EQ(done->productid, "501");
        }
    }
    ShopShipSimLine priced;
    priced.amount = QStringLiteral("1250");
    priced.qty = QStringLiteral("2");
    ShopShipSimLineForm again(priced, QStringLiteral("MYR"));
    EXPECT_EQ(again.qty().value(), "2");
    // Reopening a priced line turns the stored "1250" back into "12.50", the reverse of what
    // confirm does.
    EXPECT_EQ(again.amount().value(), "12.50");
    EXPECT_EQ(again.amountLabel(), zk::tr(QStringLiteral("shopship_sim_amount")) + QStringLiteral(" (MYR)"));
    EXPECT_EQ(again.amountMaxLen(), 18);
}

}  // namespace zk::shop_ship_sim_controller_test
