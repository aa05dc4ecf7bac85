// Pictures of the balance editors and views in the present theme and the
// English pack (docs/screens/flow/forms/README.md says how to take them).
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/flow/forms/ui/balance_forms.h"
#include "features/flow/forms/ui/register_balance_forms.h"
#include "locales/locales.h"
#include "services/flow/engine/flow_registries.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

class BalanceFormsShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The boxes are reached through static calls and outlast a single test, so open ones are
        // closed and the directory is moved to the temporary one before langs opens.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
        Json raws[] = {
            {{"asset", "PTS"}, {"kind", 2}, {"decimals", 0}, {"symbol", ""}, {"state", 1}, {"ver", 3}},
            {{"asset", "MYR"}, {"kind", 1}, {"decimals", 2}, {"symbol", "RM"}, {"state", 1}, {"ver", 3}},
            {{"asset", "ETH"}, {"kind", 1}, {"decimals", 18}, {"symbol", ""}, {"state", 1}, {"ver", 3}},
        };
        for (const Json& r : raws) list.append(*BalanceFlowAsset::fromMap(r));
        detail = Json{{"asset", "MYR"}, {"decimals", 2}, {"ver", 3}, {"state", 1}, {"kyc_level", 1},
                      {"can_transfer", true}, {"can_deposit", true}, {"can_withdraw", false},
                      {"limits", {{"single_max", "1000000"}, {"hourly_amount_max", "5000000"}, {"daily_amount_max", "20000000"},
                                  {"min", "100"}, {"daily_count_max", 50}}},
                      {"fee", {{"bps", 30}, {"min", "0"}, {"max", "10000"}}}, {"symbol", "RM"}, {"seq", 2}};
        deps.assets = [this](bool) -> QCoro::Task<std::optional<QList<BalanceFlowAsset>>> { co_return std::as_const(list); };
        // The asset asked for is ignored: each request gets the MYR detail, whatever the form
        // shows. Neither lambda awaits anything, so the answers are ready at once. Both read
        // members of the fixture, so they must not be called after it is gone.
        deps.detail = [this](QString) -> QCoro::Task<std::optional<BalanceFlowAsset>> {
            co_return BalanceFlowAsset::fromMap(std::as_const(detail));
        };
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        // Unbound before the locales are destroyed, so the registry isn't left with a pointer to a
        // freed object. The boxes close while their directory still exists, since dir is a member
        // and goes only after TearDown.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        KvBox::closeAll();
    }

    // The widget in a page-wide column, grown to its height.
    void save(QWidget* content, const QString& name) {
        // Adding the content to the layout makes it a child of this page on the stack, so it is
        // deleted when save() returns. Callers pass a widget without a parent and make their
        // checks on it first.
        QWidget page;
        page.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&page);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(content);
        // Takes up the rest when the content is shorter than the least page height of 200, so the
        // content stays at the top.
        col->addStretch(1);
        page.resize(420, 200);
        page.show();
        QApplication::processEvents();
        // Multi-line inputs settle their height after the first layout.
        for (int i = 0; i < 3; ++i) {
            // Wrapped text makes the height depend on the width, so heightForWidth() is asked
            // where the layout supports it. The largest value wins: content needing 150 gives 200,
            // content needing 640 gives 640.
            const int h = page.hasHeightForWidth() ? page.heightForWidth(420) : page.sizeHint().height();
            page.resize(420, std::max({200, h, page.sizeHint().height()}));
            QApplication::processEvents();
        }
        const QImage image = page.grab().toImage();
        // A failure here leaves only save(), so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to end the test as well.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(test::shotPath(name)));
    }
    // The rows as the instance page lists them: a small label over the value.
    QWidget* rows(const QList<FlowField>& fields) {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        for (const FlowField& f : fields) {
            auto* label = new QLabel(f.label);
            label->setProperty("textRole", QStringLiteral("secondary"));
            col->addWidget(label);
            // A field with its own widget shows that in place of the value. An empty value is
            // drawn as a dash.
            if (f.child) {
                col->addWidget(f.child(box));
            } else {
                auto* value = new QLabel(f.value.isEmpty() ? QStringLiteral("-") : f.value);
                value->setWordWrap(f.selectable);
                col->addWidget(value);
            }
            col->addSpacing(8);
        }
        return box;
    }
    template <typename F>
    F* ready(F* form) {
        // The reason field is the sign that the form has built its inputs. ASSERT needs a function
        // that returns void, so EXPECT is used, and after a timeout the form is still returned.
        EXPECT_TRUE(test::spinUntil([form] { return form->template findChild<QWidget*>(QStringLiteral("bal_reason")) != nullptr; }));
        return form;
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    Themes* themes = nullptr;
    QList<BalanceFlowAsset> list;
    Json detail;
    BalanceFormDeps deps;
};

TEST_F(BalanceFormsShotsTest, EditorsAndViews) {
    auto* order = ready(new BalanceOrderForm(QStringLiteral("order"), Json(), false, deps));
    // The lines separate their parts by comma and blank, blank alone and comma alone. They also
    // repeat 10001 and contain a fraction, and the form starts without an asset. ready() comes
    // first because findChild() gives null for a field not yet built.
    order->findChild<AppTextField*>(QStringLiteral("bal_lines"))->controller().setText(QStringLiteral("10001, 50\n10002 7.5\n10001,20"));
    EXPECT_EQ(order->collect(), std::nullopt);
    ASSERT_NO_FATAL_FAILURE(save(order, QStringLiteral("01-order-errors")));

    auto* asset = new BalanceAssetForm(QStringLiteral("asset"), Json{{"asset", "MYR"}}, false, deps);
    // The symbol field marks the loaded state here, and the fee maximum can be typed over only
    // after that.
    ASSERT_TRUE(test::spinUntil([asset] { return asset->findChild<QWidget*>(QStringLiteral("bal_symbol")) != nullptr; }));
    asset->findChild<AppTextField*>(QStringLiteral("bal_fee.max"))->controller().setText(QStringLiteral("150"));
    ASSERT_NO_FATAL_FAILURE(save(asset, QStringLiteral("02-asset-update")));

    ASSERT_NO_FATAL_FAILURE(save(
        ready(new BalanceUnfreezeForm(QStringLiteral("unfreeze"), Json{{"sn", 10001}, {"asset", "MYR"}}, false, deps)),
        QStringLiteral("03-unfreeze")));
    auto* sw = ready(new BalanceSwitchForm(QStringLiteral("switch"), Json{{"asset", "PTS"}, {"to", "custodian b"}}, false, deps));
    EXPECT_EQ(sw->collect(), std::nullopt);
    ASSERT_NO_FATAL_FAILURE(save(sw, QStringLiteral("04-switch-errors")));
    // The last argument is true here for the busy picture. The txnid is the largest unsigned
    // 64-bit number and goes as text, since a signed 64-bit integer can't hold it.
    ASSERT_NO_FATAL_FAILURE(
        save(ready(new BalanceRefundForm(QStringLiteral("refund"),
                                         Json{{"sn", 10001}, {"txnid", "18446744073709551615"}}, true)),
             QStringLiteral("05-refund-busy")));

    Json items = Json::array();
    // sn runs from 20001 to 20025. Step 7 gives 20008 the amount 1.5, although PTS has 0 decimals,
    // and the others get 40.
    for (int i = 0; i < 25; ++i) items.push_back(Json{{"sn", 20001 + i}, {"amount", i == 7 ? "1.5" : "40"}});
    // The result agrees with the items: 23 and 2 make 25, and the failed 20003 and 20009 are among
    // them.
    const Json filed{{"asset", "PTS"}, {"items", items}, {"reason", "Campaign reversed"},
                     {"result", {{"ok", 23}, {"fail", 2},
                                 {"failed", Json::array({{{"sn", 20003}, {"reason", "insufficient"}},
                                                         {{"sn", 20009}, {"reason", "sn_not_found"}}})}}}};
    ASSERT_NO_FATAL_FAILURE(save(rows(balanceOrderView(deps, filed)), QStringLiteral("06-order-view")));
    // before has the same keys as changes, so each new value has its old one: state 2 to 1,
    // can_withdraw true to false, fee bps 30 to 45.
    const Json update{{"asset", "MYR"}, {"ver", 3},
                      {"changes", {{"state", 1}, {"can_withdraw", false}, {"fee", {{"bps", 45}, {"min", "100"}, {"max", "20000"}}}}},
                      {"before", {{"state", 2}, {"can_withdraw", true}, {"fee", {{"bps", 30}, {"min", "0"}, {"max", "10000"}}}}},
                      {"reason", "Card scheme cost"}};
    ASSERT_NO_FATAL_FAILURE(save(rows(balanceAssetView(deps, update)), QStringLiteral("07-asset-view")));
    ASSERT_NO_FATAL_FAILURE(save(rows(balanceSwitchView(Json{{"asset", "ETH"},
                                                             {"to", "custodian-b"},
                                                             {"evidence", "Board minute 2026-14"},
                                                             {"reason", "Yearly rotation"}})),
                                 QStringLiteral("08-switch-view")));
    save(rows(balanceRefundView(deps, Json{{"sn", 10001}, {"txnid", "18446744073709551615"}, {"asset", "MYR"},
                                           {"amount", "1250"}, {"result", {{"state", 20}}}, {"reason", "Charged twice"}})),
         QStringLiteral("09-refund-view"));
}

}  // namespace
}  // namespace zk
