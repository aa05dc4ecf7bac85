/*
 * Drives the country and currency pick pages through real widgets and mouse clicks, with no app
 * window behind them. A pick service registers a controller and pushes its page on the stub
 * navigator, which holds the page open until it is popped. A click on a row, on Done or on the
 * back button pops it with a result, and that resumes the pick the test is awaiting. The tests
 * also check that the controller leaves the registry when the page closes. Widgets are found by
 * object name, so those names are part of what is tested.
 */
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "routing/root_navigator.h"
#include "services/country/country_controller.h"
#include "services/country/fiat_controller.h"
#include "services/country/ui/country_pick_service.h"
#include "services/country/ui/country_pick_views.h"
#include "support/test_util.h"
#include "widgets/ui/app_content_width.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Keeps pushed pages until the test (or the page) pops them.
class PickNavigator : public RootNavigator {
public:
    // One pushed page. Signal and result are shared pointers because the waiting pushPlain still
    // needs them after pop has taken the entry off the stack. The QPointer turns null if the page
    // is deleted first.
    struct Open {
        QPointer<QWidget> page;
        std::function<void()> disposed;
        std::shared_ptr<FlightSignal> signal = std::make_shared<FlightSignal>();
        std::shared_ptr<std::any> result = std::make_shared<std::any>();
    };
    std::vector<Open> open;
    bool canPop() const override { return !open.empty(); }
    // The order matters. The entry leaves the stack and the result is stored before anyone is
    // told, so a resumed caller finds the page gone and its value ready. With nothing open it
    // returns false.
    bool pop(std::any result) override {
        if (open.empty()) return false;
        Open o = open.back();
        open.pop_back();
        *o.result = std::move(result);
        // Later, as the window does: the page may be closing from its own back button's click.
        if (o.page) o.page->deleteLater();
        // Runs before the signal, so whatever the page's owner releases here is gone by the time
        // the pick resumes.
        if (o.disposed) o.disposed();
        Q_EMIT o.signal->done();
        return true;
    }
    // A QCoro task runs at once up to its first suspension, so the page is on the stack as soon as
    // a pick call returns. That is why the tests can look into nav.open without waiting.
    QCoro::Task<std::any> pushPlain(QString, std::any, QWidget* page, std::function<void()> onDisposed) override {
        Open o;
        o.page = page;
        o.disposed = std::move(onDisposed);
        open.push_back(o);
        // Copies held by the coroutine itself, since the entry in the vector will not outlive pop.
        auto signal = o.signal;
        auto result = o.result;
        co_await qCoro(signal.get(), &FlightSignal::done);
        co_return std::any(*result);
    }
};

// Echoes keys, so labels are compared with translation keys such as "country_region".
class EnglishOnly : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }
};

class CountryPickersTest : public ::testing::Test {
protected:
    // Bound by address: the fixture owns both objects, and a fresh pair serves each test.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().bind<RootNavigator>(&nav);
    }
    // Searches the page on top, so one must be open. It returns null when the page has no child of
    // that type and name.
    template <typename T>
    T* pageChild(const QString& name) {
        return nav.open.back().page->findChild<T*>(name);
    }

    EnglishOnly texts;
    PickNavigator nav;
    // Declared after nav because it is built with it; members are initialised in this order.
    FiatPickService fiat{nav, Registry::instance()};
};

TEST_F(CountryPickersTest, CountryPickReturnsTheTappedRowAndReleasesItsController) {
    CountryPickService picker{nav, Registry::instance()};
    CountryPickArgs args;
    args.selected = QStringLiteral("MY");
    args.phoneCodes = true;
    std::shared_ptr<CountryPickSession> session;
    // Called while the page opens. The test keeps the session beyond the pick to see what it does
    // after closing.
    args.prepare = [&](std::shared_ptr<CountryPickSession> s) -> QCoro::Task<> {
        session = std::move(s);
        co_return;
    };
    auto pick = picker.pickCountry(args);
    ASSERT_EQ(nav.open.size(), 1u);
    EXPECT_TRUE(Registry::instance().isRegistered<CountryController>(QStringLiteral("country-pick")));
    ASSERT_TRUE(session && session->isOpen());
    // Preferred rows arriving on an open page move MY up, and the rows looked up below must still
    // be there.
    session->onTopCountry({QStringLiteral("+60")});
    auto* first = nav.open.back().page->findChild<QWidget*>(QStringLiteral("pick_list"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(pageChild<QWidget>(QStringLiteral("country-US-+1")));
    EXPECT_TRUE(pageChild<QWidget>(QStringLiteral("country-PR-+1939")));  // every row of a region
    EXPECT_EQ(pageChild<QLabel>(QStringLiteral("pick_title"))->text(), QStringLiteral("country_region"));
    // Lettered and sized as every page's app bar, not in body text.
    EXPECT_EQ(pageChild<QLabel>(QStringLiteral("pick_title"))->font().pointSizeF(), 16);
    EXPECT_EQ(pageChild<QLabel>(QStringLiteral("pick_title"))->parentWidget()->height(), 56);

    // Row names are made of region and phone code, since a region can have several rows.
    auto* my = pageChild<QWidget>(QStringLiteral("country-MY-+60"));
    ASSERT_TRUE(my);
    QTest::mouseClick(my, Qt::LeftButton);
    const std::optional<CountryLang> chosen = test::await(std::move(pick));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->isoCode, QStringLiteral("MY"));
    EXPECT_FALSE(Registry::instance().isRegistered<CountryController>(QStringLiteral("country-pick")));
    EXPECT_FALSE(session->isOpen());
    session->onTopCountry({QStringLiteral("+1")});  // a late preparation touches nothing

    // The first pick released its controller, so a second can open under the same tag. Leaving by
    // the back button yields no value.
    auto again = picker.pickCountry({});
    QTest::mouseClick(pageChild<QToolButton>(QStringLiteral("pick_back")), Qt::LeftButton);
    EXPECT_FALSE(test::await(std::move(again)));
}

TEST_F(CountryPickersTest, FiatPicksInBothModes) {
    FiatPickArgs single;
    single.value = QStringLiteral("eur");
    // Only USD has a quote, so USD goes unmarked while EUR gets the prefix.
    single.quotable = {QStringLiteral("USD")};
    auto pick = fiat.pickFiatCurrency(single);
    EXPECT_TRUE(Registry::instance().isRegistered<FiatController>(QStringLiteral("fiat-pick")));
    auto* usdSub = pageChild<QLabel>(QStringLiteral("fiat-sub-USD"));
    ASSERT_TRUE(usdSub);
    EXPECT_FALSE(usdSub->text().startsWith(QStringLiteral("fiat_no_quote")));
    EXPECT_TRUE(pageChild<QLabel>(QStringLiteral("fiat-sub-EUR"))->text().startsWith(QStringLiteral("fiat_no_quote · ")));
    // The euro's 33 country names are cut at the row, not widening the list past the page.
    EXPECT_LE(pageChild<QScrollArea>(QStringLiteral("pick_list"))->widget()->minimumSizeHint().width(), 480);
    // In single mode a click on a row finishes the pick at once.
    QTest::mouseClick(pageChild<QWidget>(QStringLiteral("fiat-JPY")), Qt::LeftButton);
    EXPECT_EQ(test::await(std::move(pick)), QStringLiteral("JPY"));

    FiatPickArgs multi;
    // QQQ is not among the allowed codes, so JPY alone starts checked, which is enough to enable
    // Done.
    multi.values = {QStringLiteral("jpy"), QStringLiteral("QQQ")};
    multi.allowed = {QStringLiteral("usd"), QStringLiteral("JPY"), QStringLiteral("XYZ")};
    auto picks = fiat.pickFiatCurrencies(multi);
    auto* done = pageChild<QPushButton>(QStringLiteral("fiat-done"));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isEnabled());
    EXPECT_FALSE(pageChild<QLabel>(QStringLiteral("fiat-sub-XYZ")));  // no countries, no quote mark
    pageChild<QCheckBox>(QStringLiteral("fiat-check-JPY"))->setChecked(false);
    EXPECT_FALSE(done->isEnabled());
    // In multi mode a click on the row only toggles its box, and the page stays open.
    QTest::mouseClick(pageChild<QWidget>(QStringLiteral("fiat-USD")), Qt::LeftButton);
    EXPECT_TRUE(pageChild<QCheckBox>(QStringLiteral("fiat-check-USD"))->isChecked());
    pageChild<QCheckBox>(QStringLiteral("fiat-check-XYZ"))->setChecked(true);
    QTest::mouseClick(done, Qt::LeftButton);
    // The codes come back in the order they were checked.
    EXPECT_EQ(test::await(std::move(picks)), (QStringList{"USD", "XYZ"}));
    EXPECT_FALSE(Registry::instance().isRegistered<FiatController>(QStringLiteral("fiat-pick")));

    auto left = fiat.pickFiatCurrencies({});
    QTest::mouseClick(pageChild<QToolButton>(QStringLiteral("pick_back")), Qt::LeftButton);
    // Leaving gives no list at all, which a caller can tell from a confirmed choice.
    EXPECT_FALSE(test::await(std::move(left)));
}

// In a wide window the search box and the rows keep to the content width,
// centred, and spread out when the limit goes.
TEST_F(CountryPickersTest, PickPagesKeepToTheContentWidth) {
    CountryPickService countries{nav, Registry::instance()};
    struct Case {
        const char* page;
        // Reduces both picks to whether a value came back, so one loop can drive pages with
        // different result types.
        std::function<QCoro::Task<bool>()> open;
        const char* row;
    } cases[] = {
        {"country", keepCaptures([&]() -> QCoro::Task<bool> { co_return (co_await countries.pickCountry({})).has_value(); }),
         "country-US-+1"},
        {"fiat", keepCaptures([&]() -> QCoro::Task<bool> { co_return (co_await fiat.pickFiatCurrency({})).has_value(); }), "fiat-USD"},
    };
    for (const Case& c : cases) {
        auto pick = c.open();
        ASSERT_EQ(nav.open.size(), 1u) << c.page;
        AppContentWidth scope(720);
        QWidget* page = nav.open.back().page;
        scope.setChild(page);
        // As the app's content-width scope does: the page spans the window.
        page->setMaximumWidth(QWIDGETSIZE_MAX);
        scope.layout()->setAlignment(page, Qt::Alignment());
        scope.resize(1400, 700);
        scope.show();
        // Lets pending layout work finish before measuring, then gives the widget's place in
        // window coordinates. A missing widget gives an invalid rectangle, which the assertion
        // below catches.
        const auto span = [&](const QString& name) {
            QCoreApplication::processEvents();
            auto* w = page->findChild<QWidget*>(name);
            return w ? QRect(w->mapTo(&scope, QPoint(0, 0)), w->size()) : QRect();
        };
        for (const QString& name : {QString::fromLatin1(c.row), QStringLiteral("app_search_input")}) {
            const QRect narrow = span(name);
            ASSERT_TRUE(narrow.isValid()) << c.page << " " << name.toStdString();
            // A 720 wide column centred in 1400 runs from 340 to 1060. With 16 of slack on each
            // side the limits are 324 and 1076.
            EXPECT_GE(narrow.left(), (1400 - 720) / 2 - 16) << c.page << " " << name.toStdString();
            EXPECT_LE(narrow.right(), (1400 + 720) / 2 + 16) << c.page << " " << name.toStdString();
        }
        const QRect narrowRow = span(QString::fromLatin1(c.row));
        scope.setMaxWidth(std::numeric_limits<double>::infinity());
        // The row can grow from about 720 to about 1400, some 680 more, so a gain above 600 shows
        // that it really fills the window.
        EXPECT_GT(span(QString::fromLatin1(c.row)).width(), narrowRow.width() + 600) << c.page;
        // Closes the page, so the next round again finds exactly one open.
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("pick_back")), Qt::LeftButton);
        EXPECT_FALSE(test::await(std::move(pick))) << c.page;
    }
}

}  // namespace
}  // namespace zk
