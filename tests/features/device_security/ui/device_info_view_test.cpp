/*
 * Checks what the device page draws in each of its four tabs, by running the real view on the
 * fixture's controller and looking widgets up by object name. Some tests script replies and let
 * the controller load them; others open the page with openView(false) and set the controller's
 * fields directly, so the state is exactly what the test wrote. Replies have to be in place before
 * openView or pickTab, since those start the loads. Widgets may appear one event loop turn later,
 * so most helpers process events. The last test takes its page from the route table instead of the
 * fixture.
 */
#include "../device_security_fixture.h"
#include "routing/app_pages.h"
#include "features/device_security/ui/device_info_view.h"
#include "features/device_security/ui/register_device_info_page.h"
#include "themes/theme_data.h"
#include "support/test_util.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace zk::test {

// The English texts of the page, so that what is drawn is what a person reads.
class PageTexts : public Translator {
public:
    // If the file cannot be opened or parsed, the map stays empty and translate() returns the keys
    // themselves; checks on English text, such as the Device caption, then have nothing to compare
    // with.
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
        // A parameter replaces its name after an at sign: with n set to 3, "@n left" becomes "3
        // left".
        for (auto it = params.begin(); it != params.end(); ++it) text.replace(QLatin1Char('@') + it.key(), it.value());
        return text;
    }

private:
    QMap<QString, QString> m_texts;
};

class DeviceInfoViewTest : public DeviceSecurityFixture {
protected:
    void SetUp() override {
        DeviceSecurityFixture::SetUp();
        // Only the address is bound. texts is a member, and the base TearDown clears the registry
        // before members are destroyed.
        Registry::instance().bind<Translator>(&texts);
        const ThemeData& theme = themeDataOf(Skins::light);
        // The style sheet belongs to the whole application, so the old one is kept and put back
        // for the tests that follow.
        m_oldSheet = qApp->styleSheet();
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        window = std::make_unique<QWidget>();
        window->resize(440, 900);
        window->setAutoFillBackground(true);
        // The window is really shown because a child of a hidden window gets no show event, and
        // the page reacts to being shown and hidden.
        window->show();
    }
    void TearDown() override {
        // The window owns the view as its child, so the pointer is dropped first. The window must
        // go before the base TearDown, which destroys the controller the view still points to.
        view = nullptr;
        window.reset();
        QApplication::processEvents();
        qApp->setStyleSheet(m_oldSheet);
        DeviceSecurityFixture::TearDown();
    }

    // The controller is made first, so with init true its first load has already begun when the
    // view is built. The returned view belongs to the window and must not be deleted by the
    // caller.
    DeviceInfoView* openView(bool init = true) {
        DeviceInfoController* c = make(init);
        view = new DeviceInfoView(c, window.get());
        view->resize(window->size());
        view->show();
        QApplication::processEvents();
        return view;
    }
    // Goes through the tab bar as a user would, so the view has to pass the change on to the
    // controller.
    void pickTab(int index) {
        view->tabBar()->setCurrentIndex(index);
        QApplication::processEvents();
    }
    // Gives null when no widget of that name and type exists. A false child() therefore means the
    // widget was not built, while a false shows() may also mean it is there but hidden.
    template <typename T = QWidget>
    T* child(const QString& name) const {
        return view->findChild<T*>(name);
    }
    bool shows(const QString& name) const {
        QApplication::processEvents();  // widgets added to a shown page show on the next turn
        QWidget* w = child(name);
        // Visibility is asked relative to the view, so it does not depend on whether the window
        // itself is on screen.
        return w && w->isVisibleTo(view);
    }
    void shot(const QString& name) {
        QApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("devinfo_") + name));
    }
    // Waits for loads whose flag is already up. A load that has not begun is not waited for, so
    // the action that starts it must come first. A decision in flight is not covered: resolvingId
    // is left out here.
    void idle() {
        DeviceInfoController* c = controller.get();
        settle([c] {
            return !c->approvalsLoading().get() && !c->sessionsLoading().get() && !c->recordsLoading().get() &&
                   !c->trustedLoading().get() && !c->passkeysLoading().get() && !c->claimBusy().get();
        });
        QApplication::processEvents();
    }

    void answerEverything() {
        // The amount is in the smallest unit: 1500000 with 6 decimals is 1.5 USDT. The text line
        // carries the same 1500000, so the fields and the text agree.
        Json tx{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"}, {"asset", "USDT"}, {"amount", "1500000"}, {"decimals", 6},
                {"payee", "12****78"}, {"payee_sn", "12345678"}, {"payee_name", "Lim Mei Ling"}, {"symbol", "USDT"}};
        // Only the field changes, to 2.5 USDT, while the text still says 1500000. That mismatch is
        // what makes the page block approving a3, while a2 with the matching copy can be approved.
        Json badTx = tx;
        badTx["amount"] = "2500000";
        Json list = Json::array();
        list.push_back(Json{{"id", "a1"}, {"action", "login"}, {"device", "Pixel 8 · Android 15"}, {"ip", "203.0.113.7"},
                            {"location", "Kuala Lumpur, MY"}, {"nonce", "n1"}, {"expirein", 42}});
        list.push_back(Json{{"id", "a2"}, {"action", "pay"}, {"device", "Chrome on Windows"}, {"nonce", "n2"},
                            {"expirein", 118}, {"tx", tx}});
        list.push_back(Json{{"id", "a3"}, {"action", "pay"}, {"nonce", "n3"}, {"expirein", 75}, {"tx", badTx}});
        answer("/device/approvals", ok(Json{{"trusted", true}, {"list", list}}));
        // The device type becomes part of the widget name, so the entry with type 3 is looked up
        // as device_session_3.
        answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true},{"devicetype":2},
            {"devicetype":1},{"devicetype":9}])")));
        answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":2,"isprimary":true},
            {"deviceid":"d2","devicetype":3},{"deviceid":"d3","devicetype":4},{"deviceid":"d4","devicetype":6}])")));
        // Two devices are needed for the untrust buttons to show; with a single one the page
        // offers none.
        answer("/device/trusted", ok(Json::parse(R"({"list":[
            {"deviceid":"t1","brand":"Lenovo","model":"ThinkPad X1 Carbon Gen 11","lastseen":"2024-05-01 10:20:30","current":true},
            {"deviceid":"t2","brand":"Apple","model":"iPhone 15","lastseen":"2024-04-28 21:02:11"}]})")));
        // The refusal leaves no claim pending, which the claim card on tab 2 depends on.
        answer("/device/trust-claim-status", refused());
        answer("/passkey/available", ok(Json{{"available", true}}));
        // k2 has an empty name and no lastused, so the list also holds an entry with little to
        // show.
        answer("/passkey/list", ok(Json::parse(R"({"list":[
            {"id":"k1","name":"ThinkPad fingerprint","synced":false,"lastused":"2024-05-01 10:20:30"},
            {"id":"k2","name":"","synced":true}]})")));
    }
    // Answers true to every call, whatever the method. Call it before openView, so the controller
    // finds the host side when it asks; the fixture's TearDown removes it.
    void hostWithPasskeys() {
        NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                          [](const QString&, const QVariant&) -> QCoro::Task<QVariant> { co_return true; });
    }

    PageTexts texts;
    std::unique_ptr<QWidget> window;
    DeviceInfoView* view = nullptr;
    QString m_oldSheet;
};

TEST_F(DeviceInfoViewTest, EveryTabShowsWhatTheServerListed) {
    answerEverything();
    hostWithPasskeys();
    named.name = QStringLiteral("Tan Wei Ming");
    named.snValue = QStringLiteral("1029384756");
    openView();
    idle();
    shot(QStringLiteral("approvals"));
    auto* body = child<QAbstractScrollArea>(QStringLiteral("device_tab_body_0"));
    ASSERT_TRUE(body);
    // The cards may be taller than the 900 pixel window, so a second picture is taken from the
    // bottom.
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    shot(QStringLiteral("approvals_end"));

    // Tab 0: three cards, the count in the tab label, the blocked summary disables its approve only.
    auto* count = child<QLabel>(QStringLiteral("device_tab_approval_count"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    EXPECT_TRUE(count->isVisibleTo(view));
    for (const char* id : {"a1", "a2", "a3"}) EXPECT_TRUE(shows(DeviceInfoView::approvalCardKey(QString::fromLatin1(id))));
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("device_approve_a2"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_approve_a3"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("device_reject_a3"))->isEnabled());
    EXPECT_FALSE(shows(QStringLiteral("device_approval_need_trusted")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("settings_header_sn"))->text(), QStringLiteral("1029384756"));

    // Tab 1: picked in the tab bar, loaded once.
    pickTab(1);
    idle();
    shot(QStringLiteral("sessions"));
    // Exactly one request: opening the page on tab 0 did not load the sessions, and picking the
    // tab did not load them twice.
    EXPECT_EQ(posts("/device/sessions"), 1);
    EXPECT_TRUE(shows(QStringLiteral("device_session_card")));
    auto* current = child(QStringLiteral("device_session_3"));
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->findChild<QLabel*>(QStringLiteral("device_current_badge")));
    EXPECT_FALSE(child(QStringLiteral("device_session_2"))->findChild<QLabel*>(QStringLiteral("device_current_badge")));
    // A tap on another session asks before logging that device type out.
    dialogs->answer = false;
    // With the answer set to no, the tap ends at the question, so no log-out reply has to be
    // scripted and the list stays as it is.
    QTest::mouseClick(child(QStringLiteral("device_session_2")), Qt::LeftButton);
    EXPECT_TRUE(settle([&] { return dialogs->asked.size() == 1; }));
    // Nothing can be waited for when nothing should happen, so events are run once and the count
    // must still be 1 from the tap before.
    QTest::mouseClick(current, Qt::LeftButton);  // the current session has no action
    QApplication::processEvents();
    EXPECT_EQ(dialogs->asked.size(), 1);

    // Tab 2: this device needs another way to be trusted; the host can make passkeys.
    answer("/device/trust-request", Json{{"state", -1}, {"code", "verify.no_primary_device"}, {"message", "x"}});
    // The service has to meet this refusal itself: it is what puts it in the state where the page
    // offers the claim card. It runs before the tab is picked, so the tab is first drawn in that
    // state.
    zk::test::await(trust->ensureTrusted());
    pickTab(2);
    idle();
    shot(QStringLiteral("trusted"));
    EXPECT_TRUE(shows(QStringLiteral("device_trusted_hint")));
    EXPECT_TRUE(shows(QStringLiteral("device_untrust_t1")));
    EXPECT_TRUE(shows(QStringLiteral("device_untrust_t2")));
    EXPECT_TRUE(shows(QStringLiteral("device_claim_card")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_card")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_k1")));
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_add")));
    // The server offers passkeys and the host answers, so the unsupported notice stays away; two
    // keys are listed, so the empty notice does too.
    EXPECT_FALSE(shows(QStringLiteral("device_passkey_unsupported")));
    EXPECT_FALSE(shows(QStringLiteral("passkey_none")));

    // Tab 3.
    pickTab(3);
    idle();
    shot(QStringLiteral("history"));
    auto* primary = child(QStringLiteral("device_record_d1"));
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->findChild<QLabel*>(QStringLiteral("device_primary_badge")));
    EXPECT_TRUE(shows(QStringLiteral("device_record_card")));
}

TEST_F(DeviceInfoViewTest, EmptyAndLoadingStates) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    answer("/device/sessions", ok(Json::array()));
    openView();
    idle();
    EXPECT_TRUE(shows(QStringLiteral("device_no_approval")));
    // At zero the count label is hidden, not removed, so it is found by name and then asked for
    // its visibility.
    EXPECT_FALSE(child(QStringLiteral("device_tab_approval_count"))->isVisibleTo(view));
    shot(QStringLiteral("empty"));
    pickTab(1);
    idle();
    EXPECT_TRUE(shows(QStringLiteral("device_no_active")));
    shot(QStringLiteral("empty_sessions"));

    // Loading with nothing to show: the busy view, after a short delay.
    DeviceInfoController* c = controller.get();
    pickTab(3);
    // The tab's own load, refused by the fallback reply, must be over first; when it ended later
    // it would lower the flag that is raised by hand below.
    idle();
    c->recordsLoading().set(true);
    // The busy view comes after a delay, so this polls for it instead of checking once.
    EXPECT_TRUE(settle([&] { return shows(QStringLiteral("device_tab_busy_3")); }));
    EXPECT_FALSE(shows(QStringLiteral("device_tab_body_3")));
    shot(QStringLiteral("loading"));
    // Loading with data already there keeps the data.
    DeviceRecord r;
    r.deviceid = QStringLiteral("d9");
    r.devicetype = 3;
    c->recordItems().set({r});
    EXPECT_TRUE(shows(QStringLiteral("device_tab_body_3")));
    EXPECT_FALSE(shows(QStringLiteral("device_tab_busy_3")));
    EXPECT_TRUE(shows(QStringLiteral("device_record_d9")));
    // TearDown waits for this flag to fall, and leaving it up would cost the whole wait limit.
    c->recordsLoading().set(false);
}

TEST_F(DeviceInfoViewTest, ApprovalCardsFollowTrustAndTheDecisionInFlight) {
    // Without onInit no timer runs and no list is read, so the entries and their seconds change
    // only when the test sets them.
    openView(false);
    DeviceInfoController* c = controller.get();
    PendingApproval bare;
    bare.id = QStringLiteral("b1");
    bare.action = QStringLiteral("login");
    // One second left, so a single tick brings this entry to 0 while the other goes from 30 to 29.
    bare.expirein = 1;
    PendingApproval full = bare;
    full.id = QStringLiteral("b2");
    full.device = QStringLiteral("Pixel");
    full.ip = QStringLiteral("10.0.0.1");
    full.expirein = 30;
    c->deviceTrusted().set(false);
    c->approvalItems().set({bare, full});
    QApplication::processEvents();
    shot(QStringLiteral("untrusted"));

    EXPECT_TRUE(shows(QStringLiteral("device_approval_need_trusted")));
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_approve_b2"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("device_reject_b2"))->isEnabled());
    QWidget* bareCard = child(DeviceInfoView::approvalCardKey(QStringLiteral("b1")));
    QWidget* fullCard = child(DeviceInfoView::approvalCardKey(QStringLiteral("b2")));
    // Collects the text of every label in a card. The local name hides the fixture's translator of
    // the same name.
    auto texts = [](QWidget* w) {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    };
    // The entry has neither device nor address, and the card must leave out the captions too, not
    // show them with an empty value.
    EXPECT_FALSE(texts(bareCard).contains(QStringLiteral("Device")));
    EXPECT_FALSE(texts(bareCard).contains(QStringLiteral("IP address")));
    EXPECT_TRUE(texts(fullCard).contains(QStringLiteral("10.0.0.1")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("approval_expire_b2"))->text(), QStringLiteral("30s"));

    // The countdown updates the cards in place; an entry at 0 leaves.
    c->approvalItems().set({bare.tick(), full.tick()});
    // Read with no event pass in between, so the label must have changed during set() itself.
    EXPECT_EQ(child<QLabel>(QStringLiteral("approval_expire_b2"))->text(), QStringLiteral("29s"));
    // The entry is still in the list at 0, so its widgets exist but are hidden; they go once the
    // list no longer has it.
    EXPECT_FALSE(child(QStringLiteral("approval_expire_b1"))->parentWidget()->isVisibleTo(view));
    c->approvalItems().set({full.tick()});
    QApplication::processEvents();
    EXPECT_FALSE(child(DeviceInfoView::approvalCardKey(QStringLiteral("b1"))));
    EXPECT_EQ(child<QLabel>(QStringLiteral("device_tab_approval_count"))->text(), QStringLiteral("1"));

    // While a decision is posting, every card's buttons wait.
    c->deviceTrusted().set(true);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("device_approve_b2"))->isEnabled());
    // No card has this id, which shows that the buttons wait for any decision and not just for one
    // on their own card.
    c->resolvingId().set(QStringLiteral("zz"));
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_approve_b2"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_reject_b2"))->isEnabled());
    // TearDown waits until this is empty again.
    c->resolvingId().set(QString());
}

TEST_F(DeviceInfoViewTest, TrustedTabSections) {
    openView(false);
    DeviceInfoController* c = controller.get();
    c->tabIndex().set(2);
    TrustedDevice only;
    only.deviceid = QStringLiteral("t1");
    only.model = QStringLiteral("X1");
    only.current = true;
    c->trustedItems().set({only});
    QApplication::processEvents();
    // One trusted device keeps its trust; trusted and nothing claimed: no claim card; no passkeys offered.
    EXPECT_TRUE(child(QStringLiteral("device_trusted_t1")));
    EXPECT_FALSE(child(QStringLiteral("device_untrust_t1")));
    EXPECT_FALSE(child(QStringLiteral("device_claim_card")));
    EXPECT_FALSE(child(QStringLiteral("device_passkey_section")));

    // A copy of the first device, so only the id and the current mark differ.
    TrustedDevice other = only;
    other.deviceid = QStringLiteral("t2");
    other.current = false;
    c->trustedItems().set({only, other});
    // With a second device trusted, the current one can give up its trust as well.
    EXPECT_TRUE(child(QStringLiteral("device_untrust_t1")));
    EXPECT_TRUE(child(QStringLiteral("device_untrust_t2")));

    // Offered by the server, not by this host: listed, deletable, no add row, no "none".
    c->passkeyAvailable().set(true);
    c->passkeyReady().set(false);
    EXPECT_TRUE(shows(QStringLiteral("device_passkey_unsupported")));
    EXPECT_FALSE(child(QStringLiteral("device_passkey_add")));
    EXPECT_FALSE(child(QStringLiteral("passkey_none")));
    c->passkeyItems().set({PasskeyInfo{"k1", "Laptop", true, "2024-05-01 10:20"}});
    EXPECT_TRUE(child(QStringLiteral("device_passkey_delete_k1")));

    // A pending claim: the notice with its cancel action, a spinner text while busy.
    c->pendingClaim().set(PendingTrustClaim{QStringLiteral("198.51.100.4"), QStringLiteral("2024-05-03 09:00")});
    QApplication::processEvents();
    shot(QStringLiteral("trusted_pending"));
    EXPECT_TRUE(shows(QStringLiteral("device_claim_pending")));
    c->claimBusy().set(true);
    // The cancel button stays in place while busy but cannot be pressed, so a second request
    // cannot be started from it.
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_claim_cancel"))->isEnabled());
    c->claimBusy().set(false);

    // Needing a fallback and nothing claimed: the claim card; its button waits while a claim runs.
    c->pendingClaim().set(std::nullopt);
    answer("/device/trust-request", Json{{"state", -1}, {"code", "verify.no_primary_device"}, {"message", "x"}});
    zk::test::await(trust->ensureTrusted());
    EXPECT_TRUE(child(QStringLiteral("device_claim_card")));
    c->claimBusy().set(true);
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("device_claim_button"))->isEnabled());
    c->claimBusy().set(false);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("device_claim_button"))->isEnabled());
}

TEST_F(DeviceInfoViewTest, CoveredPageStopsTheApprovalTimers) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    openView();
    idle();
    // Asserted first, so the check after hide() proves that the timer stopped and not that it
    // never ran.
    ASSERT_TRUE(tickers.running(DeviceInfoController::kPollMs));
    view->hide();
    EXPECT_FALSE(tickers.running(DeviceInfoController::kPollMs));
    int reads = 0;
    // Registered after the first read has settled, so only the read caused by showing the page
    // again is counted.
    controller->approvalItems().changes(window.get(), [&reads](const auto&) { ++reads; });
    view->show();  // shown again: polling resumes with a silent re-read
    EXPECT_TRUE(tickers.running(DeviceInfoController::kPollMs));
    EXPECT_TRUE(settle([&] { return reads == 1; }));
    // One read from opening the page and one from showing it again; hiding it sends none.
    EXPECT_EQ(posts("/device/approvals"), 2);
}

TEST_F(DeviceInfoViewTest, TheRouteBuildsItsControllerAndPage) {
    answer("/device/approvals", ok(Json{{"trusted", true}, {"list", Json::array()}}));
    // The route is not given the fixture's own services, so a set is put in the registry. The
    // repository goes first, since the other two are made here without a pointer to one.
    Registry::instance().put(std::make_unique<DeviceRepository>(provider.get()));
    Registry::instance().put(std::make_unique<TrustDeviceService>(&keys));
    Registry::instance().put(std::make_unique<PasskeyService>());
    registerDeviceInfoPage();
    // Points into the route tree, which AppPages keeps. Only children of the /main shell count, so
    // a page registered elsewhere leaves this null and the test stops below.
    const RouteEntry* entry = nullptr;
    for (const auto& shell : AppPages::root().children) {
        if (shell->name != QLatin1String("/main")) continue;
        for (const auto& e : shell->children) {
            if (e->name == QLatin1String("/device_info")) entry = e.get();
        }
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->page);
    // Only the first binding is applied below, so the page must not need a second one.
    ASSERT_EQ(entry->bindings.size(), 1u);
    RoutePage page;
    // The binding comes before the page is built, because the page uses the controller the binding
    // provides.
    entry->bindings.front().apply(page);
    // Built without a parent, so the unique_ptr is its only owner.
    std::unique_ptr<QWidget> built(entry->page(page, nullptr));
    auto* pageView = qobject_cast<DeviceInfoView*>(built.get());
    ASSERT_NE(pageView, nullptr);
    DeviceInfoController* c = pageView->controller();
    EXPECT_EQ(c, &find<DeviceInfoController>());
    EXPECT_TRUE(c->pollRunning());  // built through the registry, so initialised
    // The fixture's own controller is null in this test, so TearDown waits for nothing and the
    // load has to end here.
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && !c->approvalsLoading().get(); }));
    // The view goes before the controller it points to.
    built.reset();
    Registry::instance().remove<DeviceInfoController>();
}

}  // namespace zk::test
