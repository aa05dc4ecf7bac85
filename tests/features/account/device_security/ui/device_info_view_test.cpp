/*
 * Checks the device page as a person sees it: the real view stands in a shown window, gets its
 * data from the test peer, and is driven by clicks on its tabs and buttons. A test sets the peer's
 * replies first, then opens the page or picks a tab, which starts the load, waits until the
 * controllers are idle, and looks widgets up by object name. Late replies hold a load or a
 * decision in flight long enough to look at the page meanwhile. Countdowns and polling follow the
 * fixture's manual clock, so they move only when a test advances it. The last test builds the page
 * through its route instead.
 */
#include "../device_security_fixture.h"
#include "routing/app_pages.h"
#include "features/account/device_security/ui/device_approvals_view.h"
#include "features/account/device_security/ui/device_info_view.h"
#include "features/account/device_security/ui/register_device_info_page.h"
#include "themes/theme_data.h"
#include "support/chrome_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_logo_busy.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTest>
#include <QToolButton>

namespace zk::test {

// The English texts of the page, so that what is drawn is what a person reads.
class PageTexts : public Translator {
public:
    // Expects one flat object of key to text. If the file can't be opened or parsed the map stays
    // empty, and translate() then gives back the keys.
    PageTexts() {
        QFile f(dataPath(QStringLiteral("device_security/texts_en.json")));
        if (f.open(QIODevice::ReadOnly)) {
            if (auto j = parseJson(f.readAll())) {
                for (const auto& [k, v] : j->items()) m_texts.insert(toQString(k), toQString(v.get<std::string>()));
            }
        }
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString text = m_texts.value(key, key);
        // Each parameter replaces its name after an @ sign: "@n left" with n set to 3 becomes "3
        // left".
        for (auto it = params.begin(); it != params.end(); ++it) text.replace(QLatin1Char('@') + it.key(), it.value());
        return text;
    }

private:
    QMap<QString, QString> m_texts;
};

// Adds to the device fixture what drawing needs: the English texts, the light theme and a window
// to hold the page. Its helpers tell apart a widget that exists, child(), from one that is also
// visible on the page, shows().
class DeviceInfoViewTest : public DeviceSecurityFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DeviceSecurityFixture::SetUp());
        Registry::instance().bind<Translator>(&texts);
        const ThemeData& theme = themeDataOf(Skins::light);
        // The style sheet belongs to the whole application, so the old one is kept here and put
        // back in TearDown for the tests that follow.
        m_oldSheet = qApp->styleSheet();
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        // Slow replies below stand for loads in flight; the transport waits for them.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        window = std::make_unique<QWidget>();
        window->resize(440, 900);
        window->setAutoFillBackground(true);
        window->show();
    }
    void TearDown() override {
        // The window owns the view and deletes it on the next line, so the pointer is cleared
        // first. The page is gone before the base class drops the controller.
        view = nullptr;
        window.reset();
        QApplication::processEvents();
        qApp->setStyleSheet(m_oldSheet);
        DeviceSecurityFixture::TearDown();
    }

    DeviceInfoView* openView() {
        // make() runs onInit, so the first load may already be on its way when the view is built.
        DeviceInfoController* c = make();
        view = new DeviceInfoView(*c, window.get());
        // The window has no layout, so the view is sized by hand to fill it.
        view->resize(window->size());
        view->show();
        QApplication::processEvents();
        return view;
    }
    void pickTab(int index) {
        // A real mouse click, so the tab strip's own handling is part of what is tested.
        QTest::mouseClick(view->tabStrip()->tab(index), Qt::LeftButton);
        QApplication::processEvents();
    }
    template <typename T = QWidget>
    T* child(const QString& name) const {
        // Searches the whole tree below the view and gives null when nothing of that name and type
        // is there. Tests use the null to show that a widget was not built or has been removed.
        return view->findChild<T*>(name);
    }
    bool shows(const QString& name) const {
        QApplication::processEvents();  // widgets added to a shown page show on the next turn
        QWidget* w = child(name);
        // Measured against the view, so a widget inside a hidden tab body counts as not shown even
        // though it exists.
        return w && w->isVisibleTo(view);
    }
    bool enabled(const QString& name) const {
        auto* b = child<QPushButton>(name);
        // False means either a disabled button or none at all; pair it with a check that the
        // button is there when the difference matters.
        return b && b->isEnabled();
    }
    void shot(const QString& name) {
        QApplication::processEvents();
        // The picture is saved for people to look at; nothing compares it.
        window->grab().save(test::shotPath(QStringLiteral("devinfo_") + name));
    }
    void waitIdle() {
        settleAll();
        QApplication::processEvents();
    }
    // A reply that arrives late, so the load it answers is seen in flight.
    void answerLate(const QString& path, const Json& reply, int delayMs = 800) {
        peer::PeerReply late = sealedJsonReply(reply);
        // Only this reply is held back. The delay must outlast whatever the test wants to see in
        // flight, and waitIdle() then waits for the rest of it.
        late.headerDelayMs = delayMs;
        peer.on(QStringLiteral("/api/v1") + path, late);
    }

    // Fills all four tabs with data. It has to run before the page opens, since opening already
    // loads the approvals.
    void answerEverything() {
        // The text and the separate fields describe one payment: the amount 1500000 with 6
        // decimals is 1.5 USDT, and the fourth part of the text is the same 1500000.
        Json tx{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"}, {"asset", "USDT"}, {"amount", "1500000"}, {"decimals", 6},
                {"payee", "12****78"}, {"payee_sn", "12345678"}, {"payee_name", "Lim Mei Ling"}, {"symbol", "USDT"}};
        Json badTx = tx;
        // Only the field changes. The text still says 1500000 while the amount now says 2500000,
        // so the summary contradicts itself and a3 must not be approvable.
        badTx["amount"] = "2500000";
        Json list = Json::array();
        list.push_back(Json{{"id", "a1"}, {"action", "login"}, {"device", "Pixel 8 · Android 15"}, {"ip", "203.0.113.7"},
                            {"location", "Kuala Lumpur, MY"}, {"nonce", "n1"}, {"expirein", 42}});
        list.push_back(Json{{"id", "a2"}, {"action", "pay"}, {"device", "Chrome on Windows"}, {"nonce", "n2"},
                            {"expirein", 118}, {"tx", tx}});
        list.push_back(Json{{"id", "a3"}, {"action", "pay"}, {"nonce", "n3"}, {"expirein", 75}, {"tx", badTx}});
        answer("/device/approvals", ok(Json{{"trusted", true}, {"list", list}}));
        answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true},{"devicetype":2},
            {"devicetype":1},{"devicetype":9}])")));
        answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":2,"isprimary":true},
            {"deviceid":"d2","devicetype":3},{"deviceid":"d3","devicetype":4},{"deviceid":"d4","devicetype":6}])")));
        // Two devices, because a single trusted one gets no untrust button.
        answer("/device/trusted", ok(Json::parse(R"({"list":[
            {"deviceid":"t1","brand":"Lenovo","model":"ThinkPad X1 Carbon Gen 11","lastseen":"2024-05-01 10:20:30","current":true},
            {"deviceid":"t2","brand":"Apple","model":"iPhone 15","lastseen":"2024-04-28 21:02:11"}]})")));
        // A refused status means that no claim is pending.
        answer("/device/trust-claim-status", refused());
        answer("/passkey/available", ok(Json{{"available", true}}));
        answer("/passkey/list", ok(Json::parse(R"({"list":[
            {"id":"k1","name":"ThinkPad fingerprint","synced":false,"lastused":"2024-05-01 10:20:30"},
            {"id":"k2","name":"","synced":true}]})")));
    }
    void hostWithPasskeys() {
        NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                          [](const QString&, const QVariant&) -> QCoro::Task<QVariant> { co_return true; });
    }
    // Brings the trust service to the point where this device needs another way to be trusted: the
    // request is refused for want of a primary device. It waits for the outcome, so the state is
    // set on return, and an open page follows it without a refresh.
    void needFallback() {
        answer("/device/trust-request", Json{{"state", -1}, {"code", "verify.no_primary_device"}, {"message", "x"}});
        zk::test::await(trust->ensureTrusted());
    }

    PageTexts texts;
    std::unique_ptr<QWidget> window;
    DeviceInfoView* view = nullptr;
    QString m_oldSheet;
};

TEST_F(DeviceInfoViewTest, EveryTabShowsWhatTheServerListed) {
    // Replies, host and session are all in place before openView(), because the page starts
    // reading as soon as it is built.
    answerEverything();
    hostWithPasskeys();
    named.name = QStringLiteral("Tan Wei Ming");
    named.snValue = QStringLiteral("1029384756");
    // The header is the kit's: it names the account the kit's session reports.
    auto* kit = static_cast<test::FakeKitSession*>(
        Registry::instance().put<KitSession>(std::make_unique<test::FakeKitSession>()));
    kitPorts().session = kit;
    kit->info.name = named.name;
    kit->info.sn = named.snValue;
    kit->signedIn.set(true);
    openView();
    waitIdle();
    shot(QStringLiteral("approvals"));
    auto* body = child<QAbstractScrollArea>(QStringLiteral("device_tab_body_0"));
    ASSERT_TRUE(body);
    // Scrolled to the end so that the second picture shows the cards below the fold.
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    shot(QStringLiteral("approvals_end"));

    // Tab 0: three cards, the count in the tab label, the blocked summary disables its approve only.
    auto* count = child<AppBadge>(QStringLiteral("device_tab_approval_count"));
    ASSERT_TRUE(count);
    // One for each of a1, a2 and a3: the blocked payment counts too, as it still waits for a
    // decision.
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    EXPECT_TRUE(count->isVisibleTo(view));
    for (const char* id : {"a1", "a2", "a3"}) {
        EXPECT_TRUE(shows(DeviceApprovalsView::approvalCardKey(QString::fromLatin1(id))));
    }
    EXPECT_TRUE(enabled(QStringLiteral("device_approve_a2")));
    // The text of a3 names 1500000 and its amount 2500000. Approving is closed, while rejecting
    // stays open.
    EXPECT_FALSE(enabled(QStringLiteral("device_approve_a3")));
    EXPECT_TRUE(enabled(QStringLiteral("device_reject_a3")));
    EXPECT_TRUE(shows(QStringLiteral("tx_summary_invalid")));
    EXPECT_FALSE(shows(QStringLiteral("device_approval_need_trusted")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("settings_header_sn"))->text(), QStringLiteral("1029384756"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("settings_header_name"))->text(), QStringLiteral("Tan Wei Ming"));

    // Tab 1: picked in the tab bar, loaded once.
    pickTab(1);
    waitIdle();
    shot(QStringLiteral("sessions"));
    // Exactly one request, counted after the load has settled, so picking the tab neither skips
    // the read nor doubles it.
    EXPECT_EQ(posts("/device/sessions"), 1);
    EXPECT_TRUE(shows(QStringLiteral("device_session_card")));
    auto* current = child(QStringLiteral("device_session_3"));
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->findChild<AppBadge*>(QStringLiteral("device_current_badge")));
    EXPECT_FALSE(child(QStringLiteral("device_session_2"))->findChild<AppBadge*>(QStringLiteral("device_current_badge")));
    // A tap on another session asks before logging that device type out.
    dialogs->answer = false;
    QTest::mouseClick(child(QStringLiteral("device_session_2")), Qt::LeftButton);
    // The question is asked from a coroutine, so it is waited for and not expected straight after
    // the click.
    EXPECT_TRUE(settle([&] { return dialogs->asked.size() == 1; }));
    QTest::mouseClick(current, Qt::LeftButton);  // the current session has no action
    QApplication::processEvents();
    // Still the one question from the click before, so the current session's row asked nothing.
    EXPECT_EQ(dialogs->asked.size(), 1);

    // Tab 2: this device needs another way to be trusted; the host can make passkeys.
    needFallback();
    pickTab(2);
    waitIdle();
    shot(QStringLiteral("trusted"));
    EXPECT_TRUE(shows(QStringLiteral("device_trusted_hint")));
    EXPECT_TRUE(shows(QStringLiteral("device_untrust_t1")));
    EXPECT_TRUE(shows(QStringLiteral("device_untrust_t2")));
    EXPECT_TRUE(shows(QStringLiteral("device_claim_card")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_card")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_k1")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_add")));
    // The host answers for passkeys and k1 is listed, so neither the notice about the host nor the
    // empty text has a place.
    EXPECT_FALSE(shows(QStringLiteral("device_passkey_unsupported")));
    EXPECT_FALSE(shows(QStringLiteral("passkey_none")));
    // The untrust button keeps within its share of the row.
    auto* row = child(QStringLiteral("device_trusted_t1"));
    // At most 35 percent of the row, with one pixel for rounding: in a row 400 wide the button may
    // take 140 + 1 = 141.
    EXPECT_LE(child(QStringLiteral("device_untrust_t1"))->width(), row->width() * 35 / 100 + 1);
    auto* tabBody = child<QAbstractScrollArea>(QStringLiteral("device_tab_body_2"));
    tabBody->verticalScrollBar()->setValue(tabBody->verticalScrollBar()->maximum());
    shot(QStringLiteral("trusted_end"));

    // Tab 3.
    pickTab(3);
    waitIdle();
    shot(QStringLiteral("history"));
    auto* primary = child(QStringLiteral("device_record_d1"));
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->findChild<AppBadge*>(QStringLiteral("device_primary_badge")));
    EXPECT_TRUE(shows(QStringLiteral("device_record_card")));
}

TEST_F(DeviceInfoViewTest, EmptyAndLoadingStates) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    answer("/device/sessions", ok(Json::array()));
    openView();
    waitIdle();
    EXPECT_TRUE(shows(QStringLiteral("device_no_approval")));
    // At zero the badge still exists and is only hidden, hence the check of visibility and not of
    // absence.
    EXPECT_FALSE(child(QStringLiteral("device_tab_approval_count"))->isVisibleTo(view));
    shot(QStringLiteral("empty"));
    pickTab(1);
    waitIdle();
    EXPECT_TRUE(shows(QStringLiteral("device_no_active")));
    shot(QStringLiteral("empty_sessions"));

    // Loading with nothing to show: the busy view, after a short delay.
    answerLate("/device/records", ok(Json::parse(R"([{"deviceid":"d9","devicetype":3}])")));
    pickTab(3);
    EXPECT_TRUE(records().loading().get());
    // There is no earlier data for this tab, so its body stays hidden until the reply lands.
    EXPECT_FALSE(shows(QStringLiteral("device_tab_body_3")));
    // Polled, since the busy view comes up only after its own delay. It has to be seen before the
    // late reply ends the load.
    EXPECT_TRUE(settle([&] {
        auto* busy = child<AppLogoBusy>(QStringLiteral("device_tab_busy_3"));
        return busy && busy->isShown() && busy->isVisibleTo(view);
    }));
    shot(QStringLiteral("loading"));
    waitIdle();
    EXPECT_TRUE(shows(QStringLiteral("device_record_d9")));
    // The busy view is removed once the load ends, not merely hidden.
    EXPECT_FALSE(child(QStringLiteral("device_tab_busy_3")));

    // Loading with data already there keeps the data.
    answerLate("/device/records", ok(Json::parse(R"([{"deviceid":"d8","devicetype":2}])")));
    // Tab 3 is still the current one, so this reads the records again.
    controller->refreshCurrentTab();
    EXPECT_TRUE(records().loading().get());
    EXPECT_TRUE(shows(QStringLiteral("device_tab_body_3")));
    // d9 comes from the earlier reply and d8 is still on its way: a refresh must not blank a list
    // that can be read.
    EXPECT_TRUE(shows(QStringLiteral("device_record_d9")));
    EXPECT_FALSE(child(QStringLiteral("device_tab_busy_3")));
    waitIdle();
    EXPECT_TRUE(shows(QStringLiteral("device_record_d8")));
}

TEST_F(DeviceInfoViewTest, ApprovalCardsFollowTrustAndTheDecisionInFlight) {
    // b1 has neither device nor address and one second left; b2 has both and 30 seconds. They
    // cover the bare card, the full card and the expiry below.
    answer("/device/approvals", ok(Json{{"trusted", false}, {"list", Json::parse(R"([
        {"id":"b1","action":"login","expirein":1},
        {"id":"b2","action":"login","device":"Pixel","ip":"10.0.0.1","expirein":30}])")}}));
    openView();
    waitIdle();
    shot(QStringLiteral("untrusted"));

    EXPECT_TRUE(shows(QStringLiteral("device_approval_need_trusted")));
    // A device that is not trusted may reject a request but not approve it.
    EXPECT_FALSE(enabled(QStringLiteral("device_approve_b2")));
    EXPECT_TRUE(enabled(QStringLiteral("device_reject_b2")));
    // Collects the text of every label in a card, so a missing row can be told by its missing
    // caption.
    auto texts = [](QWidget* w) {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    };
    QWidget* bareCard = child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b1")));
    QWidget* fullCard = child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b2")));
    ASSERT_TRUE(bareCard && fullCard);
    // A detail the server left out drops its whole row, caption included, instead of showing an
    // empty value.
    EXPECT_FALSE(texts(bareCard).contains(QStringLiteral("Device")));
    EXPECT_FALSE(texts(bareCard).contains(QStringLiteral("IP address")));
    EXPECT_TRUE(texts(fullCard).contains(QStringLiteral("10.0.0.1")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("approval_expire_b2"))->text(), QStringLiteral("30s"));

    // An entry at 0 leaves with its card.
    time.advance(1000);
    EXPECT_EQ(child<QLabel>(QStringLiteral("approval_expire_b2"))->text(), QStringLiteral("29s"));
    // The label has its new text at once, but the card of b1 goes only when the event loop turns.
    QApplication::processEvents();
    EXPECT_FALSE(child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b1"))));
    EXPECT_EQ(child<AppBadge>(QStringLiteral("device_tab_approval_count"))->text(), QStringLiteral("1"));

    // Trusted now: approve opens; while a decision posts, every card's buttons wait.
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::parse(R"([
        {"id":"b2","action":"login","expirein":29},{"id":"b3","action":"login","expirein":50}])")}}));
    controller->refreshCurrentTab();
    waitIdle();
    EXPECT_TRUE(enabled(QStringLiteral("device_approve_b2")));
    // The countdown updates the cards in place.
    QWidget* card = child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b2")));
    time.advance(1000);
    QApplication::processEvents();
    EXPECT_EQ(child<QLabel>(QStringLiteral("approval_expire_b2"))->text(), QStringLiteral("28s"));
    EXPECT_EQ(card, child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b2"))));
    // The 600 ms keep the decision in flight while the buttons are checked.
    answerLate("/device/approve", okPlain(), 600);
    child<QPushButton>(QStringLiteral("device_approve_b2"))->click();
    // Waits for the decision to start, not to end: resolvingId is filled while one is under way.
    EXPECT_TRUE(settle([&] { return !approvals().resolvingId().get().isEmpty(); }));
    QApplication::processEvents();
    for (const char* name : {"device_approve_b2", "device_reject_b2", "device_approve_b3", "device_reject_b3"}) {
        // The name is printed on failure, since all four checks share this line.
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    }
    waitIdle();
    // The peer's list still names b2, so the card goes because of the decision itself and not
    // because a new list lacks it.
    EXPECT_FALSE(child(DeviceApprovalsView::approvalCardKey(QStringLiteral("b2"))));
    EXPECT_TRUE(enabled(QStringLiteral("device_approve_b3")));
}

TEST_F(DeviceInfoViewTest, TrustedTabSections) {
    // The page opens on the approvals tab and loads it first, so it needs a reply here too.
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    answer("/device/trusted", ok(Json::parse(R"({"list":[{"deviceid":"t1","model":"X1","current":true}]})")));
    answer("/device/trust-claim-status", refused());
    answer("/passkey/available", ok(Json{{"available", false}}));
    openView();
    pickTab(2);
    waitIdle();
    // One trusted device keeps its trust; nothing claimed and no fallback: no claim card; no passkeys offered.
    EXPECT_TRUE(child(QStringLiteral("device_trusted_t1")));
    // Here child() and not shows(): the button must not exist at all, since the last trusted
    // device can't be given up.
    EXPECT_FALSE(child(QStringLiteral("device_untrust_t1")));
    EXPECT_FALSE(child(QStringLiteral("device_claim_card")));
    EXPECT_FALSE(child(QStringLiteral("device_passkey_section")));

    // Two trusted devices; passkeys offered by the server but not by this host:
    // listed and deletable, with the notice, no add row and no "none".
    answer("/device/trusted", ok(Json::parse(R"({"list":[{"deviceid":"t1","model":"X1","current":true},
        {"deviceid":"t2","model":"X2"}]})")));
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json::parse(R"({"list":[{"id":"k1","name":"Laptop","synced":true,"lastused":"2024-05-01 10:20"}]})")));
    answer("/device/trust-claim-status", ok(Json::parse(R"({"ip":"198.51.100.4","effecttime":"2024-05-03 09:00"})")));
    controller->refreshCurrentTab();
    waitIdle();
    EXPECT_TRUE(child(QStringLiteral("device_untrust_t1")));
    EXPECT_TRUE(child(QStringLiteral("device_untrust_t2")));
    // No native side is registered in this test, so the host can't make passkeys although the
    // server offers them. Adding needs the host; k1 can be listed and deleted without it.
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_unsupported")));
    EXPECT_FALSE(child(QStringLiteral("device_passkey_add")));
    EXPECT_FALSE(child(QStringLiteral("passkey_none")));
    EXPECT_TRUE(child(QStringLiteral("device_passkey_delete_k1")));

    // A pending claim: the notice with its cancel action, a spinner while it runs.
    shot(QStringLiteral("trusted_pending"));
    EXPECT_TRUE(shows(QStringLiteral("device_claim_pending")));
    EXPECT_TRUE(enabled(QStringLiteral("device_claim_cancel")));
    answerLate("/device/trust-claim-cancel", okPlain(), 600);
    // Set before the click, so that a status read after the cancel finds no claim and the notice
    // can go.
    answer("/device/trust-claim-status", refused());
    child<QPushButton>(QStringLiteral("device_claim_cancel"))->click();
    EXPECT_TRUE(settle([&] { return trusted().claimBusy().get(); }));
    QApplication::processEvents();
    // While the cancel is under way its button is gone from the notice and a spinner is there
    // instead, so it can't be pressed twice.
    EXPECT_FALSE(child(QStringLiteral("device_claim_cancel")));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("device_claim_pending"))->findChild<AppInlineSpinner*>());
    waitIdle();
    EXPECT_FALSE(child(QStringLiteral("device_claim_pending")));

    // Needing a fallback and nothing claimed: the claim card; its button waits while a claim runs.
    needFallback();
    QApplication::processEvents();
    EXPECT_TRUE(child(QStringLiteral("device_claim_card")));
    EXPECT_TRUE(enabled(QStringLiteral("device_claim_button")));
    answerLate("/device/trust-claim", okPlain(), 600);
    child<QPushButton>(QStringLiteral("device_claim_button"))->click();
    EXPECT_TRUE(settle([&] { return trusted().claimBusy().get(); }));
    QApplication::processEvents();
    EXPECT_FALSE(enabled(QStringLiteral("device_claim_button")));
    // The claim status is still refused, so no pending notice takes the card's place and the
    // button opens again once the claim has ended.
    waitIdle();
    EXPECT_TRUE(enabled(QStringLiteral("device_claim_button")));
}

TEST_F(DeviceInfoViewTest, CoveredPageStopsTheApprovalTimers) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    openView();
    waitIdle();
    // Asserted first, because the check after hide() would prove nothing if polling had never
    // started.
    ASSERT_TRUE(approvals().pollRunning());
    view->hide();
    EXPECT_FALSE(approvals().pollRunning());
    // Ten seconds pass on the manual clock while the page is hidden, and the count stays at the
    // one request made on opening.
    time.advance(10000);
    EXPECT_EQ(posts("/device/approvals"), 1);
    view->show();  // shown again: polling resumes with a silent re-read
    EXPECT_TRUE(approvals().pollRunning());
    // Polling is on as soon as the page shows, but the request itself takes a moment to reach the
    // peer, so the second one is waited for.
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 2; }));

    // The route may close the controller while its page still shows: hiding
    // the page afterwards touches nothing of the controller's.
    controller.reset();
    view->hide();
    view->show();
    EXPECT_TRUE(view->isVisible());
}

TEST_F(DeviceInfoViewTest, TheRouteBuildsItsControllerAndPage) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    auto deps = std::make_shared<DeviceInfoDeps>();
    deps->repo = repo.get();
    deps->trust = trust.get();
    deps->passkeys = passkeys.get();
    deps->session = &named;
    deps->dialogs = dialogs;
    registerDeviceInfoPage(deps);
    const RouteEntry* entry = nullptr;
    // The page's entry lies two levels down: the root's children are the shells, and /device_info
    // is a child of /main.
    for (const auto& shell : AppPages::root().children) {
        if (shell->name != QLatin1String("/main")) continue;
        for (const auto& e : shell->children) {
            if (e->name == QLatin1String("/device_info")) entry = e.get();
        }
    }
    // Assertions, because the entry, its page builder and its first binding are all used right
    // below.
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->page);
    ASSERT_EQ(entry->bindings.size(), 1u);
    RoutePage page;
    page.registry = &Registry::instance();  // as the app's router hands its pages
    // The binding comes before the page is built: it makes the controller available in the
    // registry, where the page gets it from.
    entry->bindings.front().apply(page);
    // Built without a parent, so the test owns the widget.
    std::unique_ptr<QWidget> built(entry->page(page, nullptr));
    auto* pageView = qobject_cast<DeviceInfoView*>(built.get());
    ASSERT_NE(pageView, nullptr);
    DeviceInfoController& c = pageView->controller();
    // The page must use the registry's controller and not one of its own.
    EXPECT_EQ(&c, &find<DeviceInfoController>());
    EXPECT_TRUE(c.approvals().pollRunning());  // built through the registry, so initialised
    // Also waits for the load to end. This controller isn't the fixture's, so TearDown would not
    // wait for its replies.
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && !c.approvals().loading().get(); }));
    // The page goes first, as it still refers to the controller that the next line removes.
    built.reset();
    Registry::instance().remove<DeviceInfoController>();
}

}  // namespace zk::test
