// The product editor's shipping slot over scripted lists: which fields and
// notices each delivery set-up shows, a vanished template kept as its own
// choice, the weight warning the slot adds itself (once), a failed load and
// its retry, and a choice written into the product before the editor hears
// of it.
#include "page_parts/shop/ship/ui/shop_ship_slot.h"

#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_select_field.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::shop_ship_slot_test {

// Builds a product and a template list by hand, hands both to a real slot with a scripted load,
// and then looks the resulting widgets up by object name. The fixture's show() ties product, load
// and change counter together in a new model. The model writes into the very product it was given,
// so tests read a choice back from their own variable. The scripted answer is read when a load
// runs, so a test sets it before show() or before a retry. Lookups let pending events run first,
// so a null result means the widget is absent after the redraw.
ShopProductEdit product(qint64 deliveries, QStringList caps, QString express = "0", QString local = "0") {
    QList<ShopCapEffective> effective;
    for (const QString& c : caps) effective << ShopCapEffective{c, true};
    ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{}, effective);
    p.deliveries = deliveries;
    p.shipExpress = std::move(express);
    p.shipLocal = std::move(local);
    return p;
}

ShopShipTpl tpl(const char* id, int kind, int calc, const char* name) {
    ShopShipTpl t;
    t.tplid = QString::fromLatin1(id);
    t.kind = kind;
    t.calc = calc;
    t.name = QString::fromLatin1(name);
    return t;
}

// Two templates of kind 1 and one of kind 2, so a field that mixed the kinds would show a wrong
// id. Ids are distinct across kinds, and 12 is the one entry with calc 2, which the weight warning
// test chooses.
ShopShipTplList list() {
    ShopShipTplList l;
    l.tpls = {tpl("11", 1, 1, "Standard post"), tpl("12", 1, 2, "Heavy parcels"), tpl("21", 2, 1, "Bangsar rider")};
    return l;
}

// Counts the call before it can fail, so failed loads are counted too. The co_return makes this a
// coroutine, so the exception is kept in the task and reaches whoever awaits it, not the caller
// that starts it. An empty optional is the other way to fail, without an exception.
QCoro::Task<std::optional<ShopShipTplList>> answer(int* asked, std::optional<ShopShipTplList> l, bool fail) {
    ++*asked;
    if (fail) throw std::runtime_error("no network");
    co_return l;
}

class ShopShipSlotTest : public ::testing::Test {
protected:
    ShopShipSlot* show(ShopProductEdit& p) {
        // Reads reply and fail at the moment of the call and passes them by value. Changing them
        // later affects the next load, not one that has already begun.
        ShopShipSlotModel::Load load = [this](QString merchantid) {
            merchants << merchantid;
            return answer(&asked, reply, fail);
        };
        // A second show() in the same test replaces the slot, and pointers found in the earlier
        // one are dead after that. The counters are not reset here.
        slot = std::make_unique<ShopShipSlot>(new ShopShipSlotModel(p.merchantid, p, load, [this] { ++changed; }));
        slot->resize(400, 400);
        slot->show();
        settle();
        return slot.get();
    }
    void settle() {
        // Handling one event may post another, such as a layout or a redraw after the load, so a
        // single pass could stop too early.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    template <typename T = QWidget>
    T* at(const QString& key) {
        settle();
        return slot->findChild<T*>(key);
    }
    // Gives the option values in display order. A missing field yields an empty list, which
    // differs from a field that offers just "0".
    QStringList values(const QString& key) {
        QStringList out;
        if (auto* f = at<AppSelectField<QString>>(key))
            for (const auto& o : f->args().options) out << o.value;
        return out;
    }

    std::optional<ShopShipTplList> reply = list();
    bool fail = false;
    int asked = 0;
    int changed = 0;
    QStringList merchants;
    std::unique_ptr<ShopShipSlot> slot;
};

TEST_F(ShopShipSlotTest, BothModesShowTheirFieldsExpressFirstEachWithItsOwnKind) {
    ShopProductEdit p = product(3, {"ship_tpl", "local_delivery"}, "11", "21");
    show(p);
    // One entry proves both that the product's own merchant id was passed and that two fields
    // share a single load.
    EXPECT_EQ(merchants, QStringList{"1001"});
    auto* express = at(QStringLiteral("shopship_slot_express"));
    auto* local = at(QStringLiteral("shopship_slot_local"));
    ASSERT_TRUE(express && local);
    // Both positions are mapped into the slot's coordinates, because y() alone is relative to each
    // widget's own parent.
    EXPECT_LT(express->mapTo(slot.get(), QPoint()).y(), local->mapTo(slot.get(), QPoint()).y());
    EXPECT_EQ(values(QStringLiteral("shopship_slot_express")), (QStringList{"0", "11", "12"}));
    EXPECT_EQ(values(QStringLiteral("shopship_slot_local")), (QStringList{"0", "21"}));
    EXPECT_EQ(at(QStringLiteral("shopship_slot_na")), nullptr);
}

TEST_F(ShopShipSlotTest, ACapabilityOffShowsItsNoticeOrTheNotApplicableLine) {
    // Deliveries 1 asks for express alone, while the capability given is the one for local
    // delivery. With template 12 still chosen the notice appears; with "0", meaning no template,
    // the plain line takes its place.
    ShopProductEdit chosen = product(1, {"local_delivery"}, "12");
    show(chosen);
    EXPECT_NE(at(QStringLiteral("shopship_cap_off_express")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_slot_na")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_slot_express")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_slot_local")), nullptr);

    ShopProductEdit none = product(1, {"local_delivery"}, "0");
    show(none);
    EXPECT_NE(at(QStringLiteral("shopship_slot_na")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_cap_off_express")), nullptr);
}

TEST_F(ShopShipSlotTest, ADeletedTemplateStaysChosenAsItsOwnLastChoice) {
    ShopProductEdit p = product(1, {"ship_tpl"}, "77");
    show(p);
    auto* field = at<AppSelectField<QString>>(QStringLiteral("shopship_slot_express"));
    ASSERT_NE(field, nullptr);
    const auto& options = field->args().options;
    // "0", 11 and 12 come from the list, and the unknown 77 is added behind them, which makes
    // four.
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options.back().value, "77");
    EXPECT_EQ(options.back().label,
              zk::tr(QStringLiteral("shopship_slot_gone"), {{QStringLiteral("id"), QStringLiteral("77")}}));
    EXPECT_EQ(field->args().value, std::optional<QString>("77"));
    EXPECT_EQ(p.shipExpress, "77") << "never cleared by the slot";
    // Showing a product must not count as an edit, even when its template is missing from the
    // list.
    EXPECT_EQ(changed, 0);
}

TEST_F(ShopShipSlotTest, TheWeightWarningComesFromAnActiveSkuWithoutWeightAndShowsOnce) {
    ShopProductEdit p = product(1, {"ship_tpl"}, "12");
    // Weight 0 is the missing weight. State 2 takes this SKU out of the check, and q below leaves
    // the state at its default to show the opposite.
    p.skus[0].weightG = 0;
    p.skus[0].state = 2;
    show(p);
    EXPECT_EQ(at(QStringLiteral("shopship_warn_weight_missing")), nullptr) << "an SKU that is off does not count";

    ShopProductEdit q = product(1, {"ship_tpl"}, "12");
    q.skus[0].weightG = 0;
    // The product already carries weight_missing and the slot finds the same problem itself, so
    // two sources must end in one widget. The unknown code is dropped without a notice.
    q.shipWarn = {"weight_missing", "local_disabled", "something_else"};
    show(q);
    EXPECT_EQ(slot->findChildren<QWidget*>(QStringLiteral("shopship_warn_weight_missing")).size(), 1);
    EXPECT_NE(at(QStringLiteral("shopship_warn_local_disabled")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_warn_something_else")), nullptr);
}

TEST_F(ShopShipSlotTest, AFailedLoadOffersARetryThatLoadsAgain) {
    // The first round answers with an empty optional, the second throws. Both must lead to the
    // same error state.
    for (bool throws : {false, true}) {
        fail = throws;
        reply = std::nullopt;
        asked = 0;
        ShopProductEdit p = product(1, {"ship_tpl"});
        show(p);
        auto* error = at<AppErrorState>(QStringLiteral("shopship_slot_error"));
        ASSERT_NE(error, nullptr) << throws;
        EXPECT_EQ(at(QStringLiteral("shopship_slot_express")), nullptr);
        // The script is mended before the click, since the retry reads it when it loads.
        fail = false;
        reply = list();
        auto* retry = error->retryButton();
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->objectName(), "shopship_slot_retry");
        retry->click();
        ASSERT_TRUE(
            test::spinUntil([&] { return slot->findChild<QWidget*>(QStringLiteral("shopship_slot_express")); }));
        // One request from show() and one from the retry; asked was set back to 0 for each round.
        EXPECT_EQ(asked, 2);
    }
}

TEST_F(ShopShipSlotTest, AChoiceGoesIntoTheProductThenTheEditorHears) {
    ShopProductEdit p = product(3, {"ship_tpl", "local_delivery"});
    show(p);
    QList<int> heardBefore;  // the editor's count each time the slot's state changed
    // Subscribed after show() has settled, so the state changes of the first load are not
    // recorded.
    slot->model().state().changes(slot.get(), [&](const ShopShipSlotState&) { heardBefore << changed; });
    slot->model().chooseExpress(QStringLiteral("12"));
    EXPECT_EQ(p.shipExpress, "12");
    EXPECT_EQ(changed, 1);
    auto* field = at<AppSelectField<QString>>(QStringLiteral("shopship_slot_express"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->args().value, std::optional<QString>("12"));
    slot->model().chooseLocal(QStringLiteral("21"));
    EXPECT_EQ(p.shipLocal, "21");
    EXPECT_EQ(p.shipExpress, "12");
    // The first choice changes the state while the count is still 0, the second while it is 1.
    // Telling the editor first would give 1 and 2, and a doubled state change would make the list
    // longer.
    EXPECT_EQ(heardBefore, (QList<int>{0, 1})) << "the slot is drawn again before the editor hears";
    EXPECT_EQ(changed, 2);
}

}  // namespace zk::shop_ship_slot_test
