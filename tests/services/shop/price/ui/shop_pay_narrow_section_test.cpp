// The pay narrowing section as drawn: its states while the methods load, fail
// and come back empty, the rows with their ticks, badge and reason, what a
// tick hands the editor, the error once nothing is ticked and the points-only
// notice; and its pictures in the English pack and both skins (ZK_TEST_SHOTS,
// docs/screens/shop/price).
#include "services/shop/price/ui/shop_pay_narrow_section.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::test {

namespace shop_pay_narrow_section_test_detail {

// Drives the pay section through mouse clicks and checks it by the object names of its child
// widgets and by what its callbacks hand back. The fixture registers the English texts and the
// themes, then builds a section whose loader answers from a shared Server. Clicks write the mask
// and id list into edits, and finished loads are appended to loaded. A test that needs another
// reply sets up the server before it calls section(), then spins until the wanted state is
// visible, since loading is asynchronous.
class PayEnglish : public Translator {
public:
    PayEnglish() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // A pack that can't be opened or parsed leaves an empty object, and translate() then falls
        // back to returning the keys.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // Placeholder arguments are ignored, so a text with placeholders comes back with them
    // unfilled.
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        return toQString(it->get<std::string>());
    }

private:
    Json m_pack = Json::object();
};

// The default location "0" stands for a store-wide method; any test row with another location,
// such as "3", is expected to stay off the list.
ShopPayMethod method(const char* pmid, qint64 kind, const char* asset = "", const char* locationid = "0") {
    ShopPayMethod m;
    m.pmid = QString::fromLatin1(pmid);
    m.method = kind;
    m.asset = QString::fromLatin1(asset);
    m.locationid = QString::fromLatin1(locationid);
    return m;
}

// The demo store's methods: balance, points, two offline, and a branch's own.
QList<ShopPayMethod> demoMethods() {
    // Points are marked unavailable with a reason, which the row has to spell out under the key
    // shoppay_na_points_off.
    ShopPayMethod points = method("12", 2, "PTS");
    points.available = false;
    points.unavailableReason = QStringLiteral("points_off");
    ShopPayMethod transfer = method("14", 4);
    // State 2 gives this method its off badge. It shares kind 4 with method 13, which lets a test
    // untick half of a kind.
    transfer.state = 2;
    return {method("11", 1, "MYR"), points, method("13", 4), transfer, method("15", 1, "SGD", "3")};
}

struct Server {
    ReplyGate gate;
    bool fail = false;
    int loads = 0;
    QList<ShopPayMethod> methods = demoMethods();
};

// The shared pointer is taken by value, so the coroutine keeps the server alive while it waits at
// the gate. The load is counted before the wait, but fail and methods are read after it, so a test
// can still change them while the gate is held.
QCoro::Task<QList<ShopPayMethod>> answer(std::shared_ptr<Server> s) {
    ++s->loads;
    co_await s->gate.pass();
    if (s->fail) throw std::runtime_error("down");
    // Returns a copy, so the server's list is still there for a retry or a second section.
    co_return QList<ShopPayMethod>(s->methods);
}

// Holds the last mask and ids handed over by the section, and how many times it did so. section()
// overwrites the defaults with the values the section starts from.
struct Edits {
    qint64 mask = 15;
    QStringList ids;
    int changes = 0;
};

// Returns null when the method has no row, which tests rely on while rows are being redrawn.
QCheckBox* tick(QWidget* root, const char* pmid) {
    return root->findChild<QCheckBox*>(QStringLiteral("shopr_pay_") + QLatin1String(pmid) + QStringLiteral("_tick"));
}

}  // namespace shop_pay_narrow_section_test_detail

using shop_pay_narrow_section_test_detail::method;

class ShopPayNarrowSectionTest : public ::testing::Test {
protected:
    // The translator is registered by pointer to a fixture member, so TearDown has to unbind it
    // before the fixture is destroyed. The themes object is handed over to the registry instead.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the whole application, so without this the skin set by the
        // picture test would carry over into later tests.
        qApp->setStyleSheet(QString());
    }

    // Resets edits together with the new section, so changes counts from zero for it. The loader
    // captures its own reference to the server, while the other two callbacks write into the
    // fixture, which outlives the section.
    std::unique_ptr<ShopPayNarrowSection> section(qint64 mask, QStringList ids) {
        edits = {mask, ids, 0};
        auto s = std::make_unique<ShopPayNarrowSection>(
            QStringLiteral("1001"), mask, ids, [server = server](QString) { return shop_pay_narrow_section_test_detail::answer(server); },
            [this](qint64 m, QStringList i) {
                edits.mask = m;
                edits.ids = i;
                ++edits.changes;
            },
            [this](const QList<ShopPayMethod>& methods) { loaded << methods; });
        s->resize(420, 600);
        s->show();
        return s;
    }
    QWidget* named(QWidget* root, const QString& name) { return root->findChild<QWidget*>(name); }
    // A missing widget and a hidden one both read as not shown, so a false result alone doesn't
    // tell which of the two it was.
    bool shownIn(QWidget* root, const QString& name) {
        QWidget* w = named(root, name);
        return w && w->isVisibleTo(root);
    }
    // The width is fixed first and events are run so that wrapped texts can settle; the height is
    // then taken from the resulting size hint. Asking for the hint straight away could give the
    // height for another width.
    void grab(QWidget* w, const QString& name, Skins s) {
        w->resize(420, 100);
        QCoreApplication::processEvents();
        w->resize(420, w->sizeHint().height());
        QCoreApplication::processEvents();
        // Catches a section that collapsed or never filled, which would otherwise be saved as a
        // valid but useless picture.
        EXPECT_GT(w->height(), 60) << name.toStdString();
        const QString file = shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    shop_pay_narrow_section_test_detail::PayEnglish texts;
    std::shared_ptr<shop_pay_narrow_section_test_detail::Server> server =
        std::make_shared<shop_pay_narrow_section_test_detail::Server>();
    shop_pay_narrow_section_test_detail::Edits edits;
    QList<QList<ShopPayMethod>> loaded;
};

TEST_F(ShopPayNarrowSectionTest, ASpinnerWhileLoadingTheErrorWithRetryAndTheEmptyStore) {
    // The gate must be held before the section exists, or the load could finish before the spinner
    // is checked.
    server->gate.held = true;
    server->fail = true;
    auto s = section(15, {});
    EXPECT_TRUE(shownIn(s.get(), QStringLiteral("shopr_pay_loading")));
    server->gate.release();
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_error")); }));
    EXPECT_TRUE(loaded.isEmpty()) << "a failed load leaves the memory alone";
    auto* retry = s->findChild<QPushButton*>(QStringLiteral("shopr_pay_retry"));
    ASSERT_NE(retry, nullptr);
    server->fail = false;
    // The retry succeeds but brings a method of location 3 alone, so the section ends up empty
    // rather than in error.
    server->methods = {method("15", 1, "SGD", "3")};  // only a branch's own
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_empty")); }));
    EXPECT_EQ(server->loads, 2);
    // Two loads ran but one was reported: the failed one stays silent. The reported list is empty,
    // so branch methods are filtered out before the callback gets it.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(loaded[0].isEmpty());
    EXPECT_FALSE(named(s.get(), QStringLiteral("shopr_pay_narrow")));
}

TEST_F(ShopPayNarrowSectionTest, RowsShowTheStoreWideMethodsAndATickHandsTheEditorItsValue) {
    namespace d = shop_pay_narrow_section_test_detail;
    // Mask 15 with no ids accepts whole kinds, so every listed method starts ticked, including the
    // unavailable and the switched-off one.
    auto s = section(15, {});
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_narrow")); }));
    for (const char* pmid : {"11", "12", "13", "14"}) {
        ASSERT_NE(d::tick(s.get(), pmid), nullptr) << pmid;
        EXPECT_TRUE(d::tick(s.get(), pmid)->isChecked()) << pmid;
    }
    EXPECT_EQ(named(s.get(), QStringLiteral("shopr_pay_15")), nullptr) << "a branch's own method is not listed";
    auto* off = s->findChild<AppBadge*>(QStringLiteral("shopr_pay_14_off"));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->text(), zk::tr(QStringLiteral("shoppay_off")));
    EXPECT_EQ(named(s.get(), QStringLiteral("shopr_pay_11_off")), nullptr);
    auto* reason = s->findChild<ClampedLabel*>(QStringLiteral("shopr_pay_12_na"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), zk::tr(QStringLiteral("shoppay_na_points_off")));
    auto* title = s->findChild<ElidedLabel*>(QStringLiteral("shopr_pay_11_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullText(), zk::tr(QStringLiteral("shoppay_kind_1")) + QStringLiteral(" MYR"));
    EXPECT_FALSE(shownIn(s.get(), QStringLiteral("shopr_pay_err")));

    // One of two offline methods: the rest of offline goes into an id list.
    QTest::mouseClick(d::tick(s.get(), "14"), Qt::LeftButton);
    // With 14 unticked, kind 4 is only half accepted, which a mask can't express. The ids
    // therefore name the three that remain, and the mask stays at 15.
    EXPECT_EQ(edits.changes, 1);
    EXPECT_EQ(edits.mask, 15);
    EXPECT_EQ(edits.ids, (QStringList{"11", "12", "13"}));
    // The box is looked up again on each poll, with a null check, because a row may be rebuilt
    // after a change and an older pointer would then dangle.
    ASSERT_TRUE(spinUntil([&] { return d::tick(s.get(), "14") && !d::tick(s.get(), "14")->isChecked(); }));
    // The whole offline kind off: whole kinds again.
    QTest::mouseClick(d::tick(s.get(), "13"), Qt::LeftButton);
    // Now 11 and 12 remain, both complete kinds, so the id list is dropped. Kind 4 takes bit 8 out
    // of the mask: 15 - 8 = 7.
    EXPECT_EQ(edits.mask, 7);
    EXPECT_TRUE(edits.ids.isEmpty());
    // A tap on the row ticks like the box.
    ASSERT_TRUE(spinUntil([&] { return named(s.get(), QStringLiteral("shopr_pay_13")) != nullptr; }));
    // The click lands on the row rather than on its box. Both offline methods were off, so ticking
    // 13 alone splits kind 4 again and the id list returns.
    QTest::mouseClick(named(s.get(), QStringLiteral("shopr_pay_13")), Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(edits.ids, (QStringList{"11", "12", "13"}));
}

TEST_F(ShopPayNarrowSectionTest, UntickingTheLastShowsTheErrorAndPointsAloneShowTheNotice) {
    namespace d = shop_pay_narrow_section_test_detail;
    // Points are the one store-wide method here. The balance method belongs to location 3, so it
    // must not keep the points-only notice from showing.
    server->methods = {method("12", 2, "PTS"), method("11", 1, "MYR", "3")};
    auto s = section(2, {});
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_narrow")); }));
    EXPECT_TRUE(shownIn(s.get(), QStringLiteral("shopr_pay_points_only")));
    QTest::mouseClick(d::tick(s.get(), "12"), Qt::LeftButton);
    // Mask 2 holds nothing but the points kind, so unticking its single method leaves 0, which is
    // handed over even though the section then shows an error.
    EXPECT_EQ(edits.mask, 0);
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_err")); }));
    auto* err = s->findChild<ClampedLabel*>(QStringLiteral("shopr_pay_err"));
    EXPECT_EQ(err->text(), zk::tr(QStringLiteral("shopr_pay_err_none")));
    EXPECT_FALSE(shownIn(s.get(), QStringLiteral("shopr_pay_points_only")));
}

TEST_F(ShopPayNarrowSectionTest, IdsOfMethodsTheStoreNoLongerHasAcceptNothing) {
    namespace d = shop_pay_narrow_section_test_detail;
    // A non-empty id list overrides the mask: although 15 would accept all kinds, the unknown id
    // 99 matches no row, so nothing is ticked.
    auto s = section(15, {QStringLiteral("99")});
    ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_narrow")); }));
    for (const char* pmid : {"11", "12", "13", "14"}) EXPECT_FALSE(d::tick(s.get(), pmid)->isChecked()) << pmid;
    EXPECT_TRUE(shownIn(s.get(), QStringLiteral("shopr_pay_err")));
}

TEST_F(ShopPayNarrowSectionTest, Pictures) {
    for (Skins skin : {Skins::light, Skins::dark}) {
        // Theme, palette and style sheet are set before the sections are built, so these are drawn
        // in the skin from the start.
        if (Themes* themes = tryFind<Themes>()) themes->updateTheme(skin);
        const ThemeData& theme = themeDataOf(skin);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        {
            // Leaves 14 out, so one picture shows ticked and unticked rows next to the badge and
            // the reason.
            auto s = section(15, {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")});
            ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_narrow")); }));
            grab(s.get(), QStringLiteral("shop_pay_narrow"), skin);
        }
        {
            server->methods = {method("12", 2, "PTS")};
            auto s = section(2, {});
            ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_points_only")); }));
            grab(s.get(), QStringLiteral("shop_pay_narrow_points"), skin);
            QTest::mouseClick(shop_pay_narrow_section_test_detail::tick(s.get(), "12"), Qt::LeftButton);
            // Waits for the error to replace the notice; grabbing right after the click could
            // still catch the old state.
            ASSERT_TRUE(spinUntil([&] { return shownIn(s.get(), QStringLiteral("shopr_pay_err")); }));
            grab(s.get(), QStringLiteral("shop_pay_narrow_none"), skin);
            // Both skins share one server, so without this the dark round's first section would
            // list points alone.
            server->methods = shop_pay_narrow_section_test_detail::demoMethods();
        }
    }
}

}  // namespace zk::test
