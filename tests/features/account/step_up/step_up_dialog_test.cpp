// The step-up dialog over scripted controller ports on a real overlay: what it
// shows for a plan, how it ends (accepted, refused, closed, replaced), the
// entries other pages use (userStepUp, planFromFirstReply, validateLockTime)
// and the authenticator step's copy through the clipboard guard.
#include "features/account/step_up/ui/step_up_dialog.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "features/account/step_up/ui/validate_view.h"
#include "services/account/authenticator/authenticator_fakes.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/account/step_up/step_up_entry.h"
#include "support/english_pack.h"
#include "support/language_pack.h"
#include "support/manual_time.h"
#include "themes/themes.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/captcha_widgets.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/totp_code_widget.h"
#include "widgets/ui/totp_widget.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/kit_ports.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <utility>

namespace zk::test {
namespace step_up_dialog_test_detail {

// Builds a reply as the server would send it: state -1 with a fixed code. The value is put in only
// when it is not null, so failure("biz.no") has no "value" entry at all, while an empty list
// passed as value is kept. Tests use that difference to tell a plain refusal from one that carries
// something.
Result failure(const char* key, const Json& value = nullptr, const char* message = "refused") {
    Json map{{"state", -1}, {"key", key}, {"code", 1000}, {"message", message}};
    if (!value.is_null()) map["value"] = value;
    return Result::fromMap(map);
}
// Without an argument the reply still carries a small value, so a completion that runs has
// something to record.
Result success(const Json& value = Json{{"done", 1}}) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
// Every step satisfied except those named.
Json planToDo(std::initializer_list<const char*> names, Json extra = Json::object()) {
    // Starts from all eight steps finished and clears the named ones. planToDo({"loginpwd"},
    // {{"pwdnonce", "salt"}}) gives pwdnonce next to a steps object with loginpwd false and the
    // other seven true. The extra fields land beside steps, and a "steps" entry among them would
    // be overwritten.
    Json steps{{"captcha", true},   {"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
               {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}, {"walletsign", true}};
    // A name that is not in the table is not rejected but added as a ninth step, so a spelling
    // mistake in a test does not show up here.
    for (const char* n : names) steps[n] = false;
    extra["steps"] = steps;
    return extra;
}
// A transfer of 1.5 USDT to 12345678; badTx's amount disagrees with its text.
Json goodTx() {
    // The text repeats the operation, asset, amount and masked payee of the separate fields, and
    // the two must agree. The amount is in the smallest unit: 1500000 with 6 decimals is 1.500000,
    // the figure the dialog is later expected to draw.
    return Json{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"}, {"asset", "USDT"}, {"amount", "1500000"}, {"decimals", 6},
                {"payee", "12****78"}, {"payee_sn", "12345678"}, {"payee_nick", "Bob"}};
}
Json badTx() {
    Json tx = goodTx();
    // Only the field changes. The text still says 1500000, so the disagreement is the one thing
    // wrong with this payment.
    tx["amount"] = "1";
    return tx;
}

// The dialog as userStepUp sees it: accepts, refuses or is left.
struct ScriptedDialog {
    // accept runs the completion with {"ok": 1}, refuse reports the key biz.no, leave returns
    // without calling anything, and unanswered reports an empty Result through onUnknown.
    enum class Mode { accept, refuse, leave, unanswered };
    Mode mode = Mode::accept;
    // Requests are recorded whatever the mode, so an empty list proves that no dialog was asked
    // for.
    QList<StepUpRequest> opened;
    int begun = 0;
    Result first;

    // Stands in for the first post. It answers with a copy of first, so one scripted reply serves
    // any number of calls until the test assigns another, and it counts the calls so that a
    // repeated post is noticed.
    QCoro::Task<Result> begin(QString, Json) {
        ++begun;
        co_return std::as_const(first);
    }
    // Calls the request's handlers without checking that they are set, so whoever opens it must
    // have filled in onBusinessError and onUnknown before a refuse or unanswered run.
    QCoro::Task<> open(StepUpRequest r, StepUpCompletion done) {
        opened << r;
        if (mode == Mode::accept) {
            // The completion is awaited to its end before open returns, so the accepted value has
            // reached the opener by the time the dialog counts as finished.
            auto finish = done(Json{{"ok", 1}});
            co_await finish;
        }
        if (mode == Mode::refuse) r.onBusinessError(failure("biz.no"));
        if (mode == Mode::unanswered) r.onUnknown(Result());
    }
};

// The kit's view of this device's authenticator: records what a code field
// asked for and answers one account with a fixed code.
class AskedCodes : public AuthenticatorCodes {
public:
    // Records the question as "account/sn", for example "alice/sn-7". The returned code function
    // ignores the time it is given, so the offered code does not change with the clock.
    QCoro::Task<std::optional<KitTotpAccount>> find(QString account, QString sn) override {
        asked << account + QLatin1Char('/') + sn;
        co_return KitTotpAccount{QStringLiteral("Zemko (alice)"), [](qint64) { return std::optional<QString>(QStringLiteral("246810")); }};
    }
    QStringList asked;
};

}  // namespace step_up_dialog_test_detail

namespace sd = step_up_dialog_test_detail;

// Puts a real dialog on a real overlay and scripts everything behind its ports. A test queues
// replies (or sets a gate), drives the widgets or the controller, lets queued work run, and then
// reads what was recorded: posts for what was sent, finished for completions, businessErrors for
// refusals and said for toasts.
class StepUpDialogTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal assertion returns only from the function it stands in, so the base set-up is
        // wrapped here; otherwise this one would carry on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(m_dir.isValid());
        // The directory is set before the box is opened, so the stored values land in this test's
        // temporary directory, which goes with the fixture.
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        central.resize(800, 700);
        host = std::make_unique<OverlayHost>(&central);
        // The guard reads and writes a plain string instead of the system clipboard. A test can
        // therefore compare the content exactly, and play the user copying something else by
        // assigning to it.
        guard.setClipboard({[this] { return std::optional<QString>(clipboard); },
                            [this](const QString& t) { clipboard = t; }});
        // The guard's timers run on the manual clock: they fire when a test advances the time, not
        // after a real wait.
        guard.setTimerFactory(time.source().oneShot);
        guard.setForeground([]() -> const Rx<bool>* { return nullptr; });
        // The store keeps its accounts in memory and asks for the lock through a function, which
        // here hands out the fixture's own fake.
        totpStore = std::make_unique<AuthenticatorStore>(totpStorage, [this]() -> AppLockCipher* { return &totpLock; });
        ValidateInputsDeps deps;
        deps.authenticator = totpStore.get();
        deps.clipboard = &guard;
        deps.toast = [this](const QString& text, MessageType) { said << text; };
        deps.time = time.source();
        // The parts are passed by address, so a test can fill them in after the dialog has been
        // made; EveryKindOfStepDraws adds the wallet step's view that way.
        dialog = std::make_unique<StepUpDialog>(*host, ports(), deps, &parts);
    }
    // The order matters. The dialog refers to the overlay host, so it goes first, while the host
    // and the registry still exist. The events it queued on its way out then run, and only after
    // that are the registry and the host taken away, with the base fixture last.
    void TearDown() override {
        dialog.reset();
        QCoreApplication::processEvents();
        Registry::instance().clear();
        host.reset();
        TransportFixture::TearDown();
    }

    // Makes the controller's connections to the outside. They read the fixture's fields when
    // called, not when made, so a test can change challenge, totpSecret, gate or replies while a
    // dialog is open.
    StepUpPorts ports() {
        StepUpPorts p;
        // This port can suspend at the gate, and a coroutine lambda's captures live in the lambda
        // object rather than in the coroutine's frame. keepCaptures holds them for as long as the
        // post is out; the other ports here finish without waiting for anything.
        p.post = keepCaptures([this](QString path, Json body) -> QCoro::Task<Result> {
            // The path is stored inside the recorded body under a key of its own, so one entry of
            // posts shows both where a step went and what it carried.
            body["@path"] = toStd(path);
            posts << body;
            // Taking the pointer also clears it, so exactly one post waits and the next goes to
            // the queue again. The held post takes nothing from replies, and it reads gatedReply
            // only after the signal. The signal itself belongs to the test and must outlive the
            // wait.
            if (FlightSignal* g = std::exchange(gate, nullptr)) {
                co_await qCoro(g, &FlightSignal::done);
                co_return std::as_const(gatedReply);
            }
            // A post that no test scripted gets a recognisable failure without a plan, instead of
            // reading the front of an empty queue.
            if (replies.empty()) co_return sd::failure("verify.none");
            Result r = replies.front();
            replies.pop_front();
            co_return r;
        });
        p.generateCaptcha = [this](Json) -> QCoro::Task<Reply<CaptchaChallenge>> {
            Reply<CaptchaChallenge> r;
            r.result = sd::success();
            r.value = challenge;
            co_return r;
        };
        // The secret and the link are both made from totpSecret at the moment of the call, so a
        // test that wants a longer key must set it before the dialog opens.
        p.generateTotp = [this](QString) -> QCoro::Task<Reply<TotpInfo>> {
            Reply<TotpInfo> r;
            r.result = sd::success();
            r.value = TotpInfo{totpSecret, QStringLiteral("otpauth://totp/x?secret=") + totpSecret};
            co_return r;
        };
        p.keyState = [](QString, QString) -> QCoro::Task<SignKeyState> { co_return SignKeyState::software; };
        // The result spells out its inputs. "Passw0rd!" with the salt "salt" becomes
        // "H(Passw0rd!,salt)", which lets a test see that the plan's pwdnonce was used and that
        // the bare password was not posted.
        p.hashPassword = [](QString text, QString salt) -> QCoro::Task<QString> {
            co_return QStringLiteral("H(%1,%2)").arg(text, salt);
        };
        // The number used when a plan names no account of its own; the second round of the
        // authenticator test expects to see it.
        p.signedInSn = [] { return QStringLiteral("sn-1"); };
        p.deviceInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("dev"); };
        p.deviceLabel = []() -> QCoro::Task<QString> { co_return QStringLiteral("desk · 12 · box"); };
        p.fallbackTrust = []() -> QCoro::Task<> { co_return; };
        // Goes to the same list as the toasts of the input widgets, so tests look in one place
        // whichever side spoke.
        p.toast = [this](const QString& text, MessageType) { said << text; };
        p.time = time.source();
        return p;
    }

    // A request for a plan that has already arrived. Its business errors are recorded by key; a
    // test that needs another type or more data changes the returned copy before showing it.
    StepUpRequest request(const Json& plan, const char* path = "/device/logout") {
        StepUpRequest r = StepUpRequest::of(QString::fromLatin1(path), Json{{"devicetype", "pc"}}, ValidateType::verifyUserSafe);
        r.plan = plan;
        r.onBusinessError = [this](const Result& f) { businessErrors << f.key(); };
        return r;
    }
    // The usual completion: it stores the accepted value. An empty finished list therefore means
    // that no completion made here has run.
    StepUpVerifier::Completion recorder() {
        return [this](Json value) -> QCoro::Task<> {
            finished << value;
            co_return;
        };
    }
    // Applies the view's pending rebuild before handing it out, so lookups see the widgets of the
    // controller's present state. The expectation does not stop the test, and the next line needs
    // a shown dialog, so call this only while one is open. Fetch widgets again after a step
    // changes rather than keeping old pointers.
    ValidateView& view() {
        EXPECT_NE(dialog->view(), nullptr);
        dialog->view()->flush();
        return *dialog->view();
    }
    // Gives null when no widget of that name and type is in the view. Tests rely on both answers:
    // that a notice is there, and that it is not.
    template <typename T = QWidget>
    T* child(const char* name) {
        return view().findChild<T*>(QString::fromLatin1(name));
    }
    // The assertion leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The same goes for press.
    void typePassword(const QString& text) {
        auto* field = view().findChild<PasswordWidget*>();
        ASSERT_NE(field, nullptr);
        field->field()->lineEdit()->setText(text);
    }
    void press() {
        auto* b = child<QPushButton>("step_up_submit");
        ASSERT_NE(b, nullptr);
        // Clicking a disabled button does nothing in Qt. Without this check, a step whose input is
        // still incomplete would fail much later, as a missing post.
        ASSERT_TRUE(b->isEnabled());
        b->click();
    }
    // Lets queued work run: the dialog's end resumes its opener on the next turn.
    static void settle() {
        // Several passes, because work run in one turn may queue more for the next. This does not
        // move the manual clock, so timers made from it stay where they are.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    // Declared ahead of the guard, which takes the address of its clock; members are built in the
    // order of their declaration.
    ManualTime time;
    QWidget central;
    std::unique_ptr<OverlayHost> host;
    ClipboardGuard guard{&time.clock};
    QString clipboard;
    StepUpParts parts;
    std::unique_ptr<StepUpDialog> dialog;
    // Answers for posts, used from the front, one for each post that is not held at the gate.
    // Queue them before pressing submit.
    std::deque<Result> replies;
    FlightSignal* gate = nullptr;  // set: the next post waits for it, then answers gatedReply
    Result gatedReply;
    QList<Json> posts;
    QList<Json> finished;
    QStringList businessErrors;
    QStringList said;
    QString totpSecret = QStringLiteral("JBFHX9CSUMMI2IFV");
    EnglishPack english;
    // The default has a single picture, too few for the slider; tests that want a puzzle to appear
    // replace it.
    CaptchaChallenge challenge{1, Json::object(), {QByteArray("bg")}};
    authenticator_test::FakeAppLock totpLock;
    std::shared_ptr<MemorySecureStore> totpStorage = std::make_shared<MemorySecureStore>();
    std::unique_ptr<AuthenticatorStore> totpStore;
};

TEST_F(StepUpDialogTest, APlanIsAnsweredStepByStepUntilTheServerAccepts) {
    // The call returns with the dialog up, and its task ends when the dialog does. The test keeps
    // the task and awaits it after the last step. The pwdnonce given here is the salt expected in
    // the posted password further down.
    auto task = dialog->showValidate(request(sd::planToDo({"loginpwd", "totpcode"}, {{"pwdnonce", "salt"}})), recorder());
    ASSERT_TRUE(dialog->dialogOpen());
    ASSERT_NE(dialog->controller(), nullptr) << "one controller, made for the dialog";
    // Watches the controller without owning it, so the end of the test can tell a deleted
    // controller from one the dialog has merely let go of.
    QPointer<ValidateController> shownController(dialog->controller());
    EXPECT_EQ(view().progressText(), QStringLiteral("step_up_progress(done=0,n=2)"))
        << "the total and the finished count in the language's one text";
    auto* tabs = child<AppTabStrip>("step_up_tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);

    // The authenticator code first, then the password; each posts the same path with the call's body.
    dialog->controller()->totpCodeText().set(QStringLiteral("123456"));
    // A failure that carries a plan is not an end but progress: only loginpwd is still open, so
    // totpcode counts as done and the dialog moves on.
    replies.push_back(sd::failure("verify.required", sd::planToDo({"loginpwd"}, {{"pwdnonce", "salt"}})));
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0]["stepname"], "totpcode");
    EXPECT_EQ(posts[0]["stepvalue"], "123456");
    EXPECT_EQ(posts[0]["devicetype"], "pc");
    EXPECT_EQ(posts[0]["@path"], "/device/logout");
    // The total stays at 2 although the new plan has just one open step: finished steps remain in
    // the count.
    EXPECT_EQ(view().progressText(), QStringLiteral("step_up_progress(done=1,n=2)"));
    EXPECT_EQ(dialog->controller()->stepIndex().get(), 1) << "on to the password";

    ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Passw0rd!")));
    replies.push_back(sd::success(Json{{"bye", true}}));
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1]["stepname"], "loginpwd");
    EXPECT_EQ(posts[1]["password"], "H(Passw0rd!,salt)");
    // The dialog is closed by the server's acceptance alone; nobody pressed its close button.
    EXPECT_FALSE(dialog->dialogOpen());
    await(std::move(task));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0], (Json{{"bye", true}}));
    // The controller is deleted on a later turn than the one that ends the task, hence another
    // round of events before looking at it.
    settle();
    EXPECT_EQ(dialog->controller(), nullptr) << "the controller leaves with its dialog";
    EXPECT_TRUE(shownController.isNull());
    EXPECT_FALSE(host->hasOverlay());
}

// Each step's tab shows its whole title and, once finished, its mark after it,
// up to four fifths of the dialog's width: at the default and a larger text
// size the whole title; at the largest only the title is cut, never the mark.
TEST_F(StepUpDialogTest, StepTabsShowTheirWholeTitlesAndMarks) {
    // The parent is put on screen so that the dialog gets a real layout; the widths compared below
    // depend on it.
    central.show();
    const struct {
        double scale;
        bool whole;
    } cases[] = {{1.0, true}, {1.35, true}, {1.5, false}};
    for (const auto& c : cases) {
        const double scale = c.scale;
        SCOPED_TRACE(scale);
        // The scale belongs to the kit as a whole, not to this dialog, so it is set before each
        // dialog is built and put back to 1.0 after the loop.
        kitPorts().setTextScale(scale);
        auto task = dialog->showValidate(request(sd::planToDo({"tradingpwd", "totpcode"})), recorder());
        settle();
        // Answers the second step, the trading PIN, before the first. The reply leaves only
        // totpcode open, so the second tab is finished and the first is not, and both looks are
        // measured in one strip.
        dialog->controller()->selectStep(1);
        settle();
        auto* code = view().findChild<VerifyCodeWidget*>();
        ASSERT_NE(code, nullptr);
        code->field()->lineEdit()->setText(QStringLiteral("123456"));
        replies.push_back(sd::failure("verify.required", sd::planToDo({"totpcode"})));
        ASSERT_NO_FATAL_FAILURE(press());
        settle();
        auto* tabs = child<AppTabStrip>("step_up_tabs");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        ASSERT_TRUE(dialog->controller()->stepList().get()[1].done);
        EXPECT_FALSE(tabs->tab(0)->isDone());
        EXPECT_TRUE(tabs->tab(1)->isDone()) << "the finished step carries its mark";
        for (int i = 0; i < tabs->count(); ++i) {
            AppTabButton* tab = tabs->tab(i);
            if (c.whole) EXPECT_EQ(tab->shownText(), tab->text()) << "cut: " << tab->shownText().toStdString();
            // The bound is whole-number arithmetic with one pixel of slack: a strip 401 wide gives
            // 1604 / 5 = 320, so a tab may ask for up to 321. It is checked at every scale, also
            // where the title has to be cut.
            EXPECT_LE(tab->sizeHint().width(), tabs->width() * 4 / 5 + 1) << i;
        }
        settle();
        const QImage shot = view().grab().toImage();
        shot.save(shotPath(QStringLiteral("step_up_tabs_%1").arg(int(scale * 100))));
        dialog->closeShown();
        settle();
        await(std::move(task));
    }
    kitPorts().setTextScale(1.0);
}

TEST_F(StepUpDialogTest, ClosedRefusedAndReplacedDialogsEndAsTheCallerExpects) {
    // The close button: no callback at all.
    auto closed = dialog->showValidate(request(sd::planToDo({"loginpwd"})), recorder());
    EXPECT_EQ(view().progressText(), QString()) << "a single step shows no progress";
    // The controller and the view are watched separately because they end at different times: the
    // controller must be gone after the events below, while the view may still exist.
    QPointer<ValidateController> closedController(dialog->controller());
    QPointer<ValidateView> closedView(dialog->view());
    child<QToolButton>("step_up_close")->click();
    settle();
    await(std::move(closed));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(businessErrors.isEmpty());
    EXPECT_EQ(dialog->controller(), nullptr);
    EXPECT_TRUE(closedController.isNull());
    // The overlay deletes the closed view later; until then it is no dialog's
    // view and rebuilds nothing from the controller that went.
    EXPECT_EQ(dialog->view(), nullptr);
    // The view may already have been deleted at this point, so its state is checked only if it is
    // still there.
    if (closedView) {
        EXPECT_FALSE(closedView->live());
        closedView->flush();
    }

    // A business refusal ends the dialog through the caller's handler.
    auto refused = dialog->showValidate(request(sd::planToDo({"loginpwd"})), recorder());
    ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Passw0rd!")));
    // This failure has no plan with it, so there is no step to go on to. Compare verify.required
    // with a plan, which keeps the dialog open.
    replies.push_back(sd::failure("account.not_allowed"));
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    await(std::move(refused));
    EXPECT_EQ(businessErrors, QStringList{QStringLiteral("account.not_allowed")});
    EXPECT_FALSE(dialog->dialogOpen());

    // A second dialog replaces the first, which ends as if its user closed it:
    // with nothing sent, nobody hears of it.
    auto first = dialog->showValidate(request(sd::planToDo({"loginpwd"})), recorder());
    // Watched, not held: the replaced controller is deleted, and its address may come back.
    QPointer<ValidateController> old(dialog->controller());
    auto second = dialog->showValidate(request(sd::planToDo({"totpcode"})), recorder());
    settle();
    // Nobody closed the first dialog by hand; this await returns only because being replaced ended
    // its task.
    await(std::move(first));
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(dialog->dialogOpen());
    EXPECT_NE(dialog->controller(), old);
    EXPECT_TRUE(old.isNull()) << "the replaced controller went with its dialog";
    EXPECT_EQ(host->entries().size(), 1) << "no dialog is left on the screen for the replaced controller";
    // Shows that the surviving dialog still works. Both dialogs were given the same kind of
    // recorder, so one entry in finished means the second was heard and the first was not.
    dialog->controller()->totpCodeText().set(QStringLiteral("654321"));
    replies.push_back(sd::success());
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    await(std::move(second));
    EXPECT_EQ(finished.size(), 1);
}

// While an answer is out the dialog holds: the close button, Escape and a tap
// outside leave it up, and it says it waits. Replaced by a newer dialog all the
// same, its reply still reaches its own caller, and the newer one goes on.
TEST_F(StepUpDialogTest, AnAnswerOutHoldsTheDialogAndItsReplyReachesItsCaller) {
    central.show();
    // The first dialog gets a completion and a list of its own, so a reply delivered to the wrong
    // caller would show up in finished instead.
    QList<Json> firstDone;
    auto first = dialog->showValidate(request(sd::planToDo({"loginpwd"})), [&firstDone](Json v) -> QCoro::Task<> {
        firstDone << v;
        co_return;
    });
    ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Passw0rd!")));
    // The gate is set before the press, since the post takes it as soon as it starts. From here
    // until held.done() the answer counts as out.
    FlightSignal held;
    gate = &held;
    gatedReply = sd::success(Json{{"first", 1}});
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    ASSERT_EQ(posts.size(), 1);
    ASSERT_NE(child("step_up_waiting"), nullptr);
    EXPECT_FALSE(child("step_up_waiting")->isHidden());
    EXPECT_FALSE(child<QToolButton>("step_up_close")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("step_up_submit")->isEnabled());
    host->requestClose();  // Escape
    // The entry is the overlay's layer around the dialog. A click two pixels from its corner
    // misses the dialog and counts as a tap outside.
    OverlayEntry* entry = OverlayHost::entryOf(dialog->view());
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(2, 2));  // outside the dialog
    settle();
    EXPECT_TRUE(dialog->dialogOpen());

    // The user cannot leave a dialog that is waiting, but another page's request can still take
    // its place.
    auto second = dialog->showValidate(request(sd::planToDo({"totpcode"})), recorder());
    settle();
    ASSERT_TRUE(dialog->dialogOpen());
    EXPECT_EQ(host->entries().size(), 1) << "the held dialog left the screen";
    // The first dialog is off the screen, yet its post has not been answered, so its caller must
    // not have heard anything.
    EXPECT_TRUE(firstDone.isEmpty());
    // Resumes the held post. Its reply has to find the first caller although that dialog was
    // replaced in the meantime.
    Q_EMIT held.done();
    settle();
    await(std::move(first));
    EXPECT_EQ(firstDone, QList<Json>{(Json{{"first", 1}})});
    EXPECT_TRUE(finished.isEmpty()) << "the newer dialog heard nothing of it";

    child<QToolButton>("step_up_close")->click();
    settle();
    await(std::move(second));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(dialog->controller(), nullptr);
}

// The wait line stands only while a step's answer is out: on a later step,
// built while the dialog is on the screen, it is hidden until that step posts.
TEST_F(StepUpDialogTest, TheWaitLineShowsOnlyWhileAStepsAnswerIsOut) {
    // isVisible is true only when every parent is shown as well, so without this the check below
    // would be false in any state.
    central.show();
    auto task = dialog->showValidate(request(sd::planToDo({"totpcode", "loginpwd", "emailcode"})), recorder());
    settle();
    auto waiting = [this] {
        QWidget* w = child("step_up_waiting");
        return w && w->isVisible();
    };
    EXPECT_FALSE(waiting()) << "first step, nothing sent";
    // Two of the three steps are answered. The third is only built, which is enough to see that
    // its wait line starts hidden.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(dialog->controller()->stepIndex().get(), step);
        // Collects the steps after the current one from the controller's own list, so the test
        // does not fix the order in which the three are asked. At step 0 two names remain, at step
        // 1 one.
        const auto steps = dialog->controller()->stepList().get();
        std::vector<const char*> left;
        for (int j = step + 1; j < steps.size(); ++j)
            for (const char* n : {"totpcode", "loginpwd", "emailcode"})
                if (steps[j].name == QLatin1String(n)) left.push_back(n);
        // Also proves that each later step is one of the three names; an unknown one would leave
        // the list short and the scripted plan wrong.
        ASSERT_EQ(left.size(), size_t(2 - step));
        const QString name = steps[step].name;
        if (name == QLatin1String("totpcode")) {
            dialog->controller()->totpCodeText().set(QStringLiteral("123456"));
        } else if (name == QLatin1String("loginpwd")) {
            ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Passw0rd!")));
        } else {
            auto* code = view().findChild<VerifyCodeWidget*>();
            ASSERT_NE(code, nullptr);
            code->field()->lineEdit()->setText(QStringLiteral("123456"));
        }
        FlightSignal held;
        gate = &held;
        // The helper takes a braced list, whose length is fixed when the code is compiled, so the
        // plans with two steps and with one are written out separately.
        gatedReply = sd::failure("verify.required",
                                 left.size() == 2 ? sd::planToDo({left[0], left[1]}) : sd::planToDo({left[0]}));
        ASSERT_NO_FATAL_FAILURE(press());
        settle();
        EXPECT_TRUE(waiting()) << "an answer is out";
        Q_EMIT held.done();
        settle();
        EXPECT_EQ(dialog->controller()->stepIndex().get(), step + 1);
        EXPECT_FALSE(waiting()) << "the next step has sent nothing yet";
    }
    dialog->closeShown();
    settle();
    await(std::move(task));
}

TEST_F(StepUpDialogTest, LockNoticeAndButtonFollowTheLockedStep) {
    // Lock times are in seconds while the clock gives milliseconds. One hour ahead keeps the lock
    // in force for the whole test, since the clock is never advanced here.
    const qint64 future = time.clock.nowMs() / 1000 + 3600;
    auto task = dialog->showValidate(
        request(sd::planToDo({"captcha", "loginpwd"}, {{"lockuntil", future}})), recorder());
    // The captcha step: a notice for any key, the button stays enabled; one picture shows the busy box.
    EXPECT_NE(child("step_up_captcha_busy"), nullptr);
    EXPECT_EQ(view().findChild<SlideWidget*>(), nullptr);
    ASSERT_NE(child<AppNotice>("step_up_lock_notice"), nullptr);
    EXPECT_TRUE(child<QPushButton>("step_up_submit")->isEnabled());
    // The text is gathered from all labels of the notice, so the check does not depend on how it
    // is split. The expected time comes from the same function the pages use, not from a fixed
    // string.
    QString shown;
    for (auto* l : child<AppNotice>("step_up_lock_notice")->findChildren<QLabel*>()) shown += l->text();
    EXPECT_TRUE(shown.contains(validateLockTime(future))) << shown.toStdString();

    // Two pictures of a slide challenge show the slider.
    challenge.images = {QByteArray("bg"), QByteArray("pc")};
    dialog->controller()->refreshCaptcha();
    settle();
    EXPECT_NE(view().findChild<SlideWidget*>(), nullptr);
    child<QToolButton>("step_up_close")->click();
    settle();
    await(std::move(task));

    // A wallet lock leaves the password step alone.
    auto wallet = dialog->showValidate(request(sd::planToDo({"loginpwd"})), recorder());
    ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Passw0rd!")));
    // The controller takes over the lock time from this reply, but under this key the password
    // step shows no notice and its button stays enabled. A password plan that opens with lockuntil
    // does show one, as the "locked" case of EveryKindOfStepDraws checks.
    replies.push_back(sd::failure("verify.wallet_locked", sd::planToDo({"loginpwd"}, {{"lockuntil", future}})));
    ASSERT_NO_FATAL_FAILURE(press());
    settle();
    EXPECT_EQ(dialog->controller()->lockUntil().get(), future);
    EXPECT_EQ(child("step_up_lock_notice"), nullptr);
    EXPECT_TRUE(child<QPushButton>("step_up_submit")->isEnabled());
    dialog->closeShown();
    settle();
    await(std::move(wallet));
    EXPECT_TRUE(finished.isEmpty());
}

// The new authenticator secret leaves the dialog only through the clipboard
// guard (the label cannot be selected): cleared after its time, or when the
// dialog closes, unless the user copied something else since.
TEST_F(StepUpDialogTest, TheAuthenticatorSecretIsCopiedThroughTheClipboardGuardAndClearedOnClose) {
    const QString secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    // The type updateTotp puts a set-up step called authenticator in front, although the plan
    // names only totpcode; the secret is shown on that step.
    auto open = [&] {
        StepUpRequest r = request(sd::planToDo({"totpcode"}));
        r.type = ValidateType::updateTotp;
        auto task = dialog->showValidate(r, recorder());
        EXPECT_EQ(dialog->controller()->stepList().get().front().name, QStringLiteral("authenticator"));
        return task;
    };
    // The label groups the key in fours for reading, while the clipboard must receive it without
    // the spaces. The copy is made by clicking the card, as the label takes no interaction.
    auto copyByTap = [&] {
        auto* label = child<QLabel>("totp_secret");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
        QWidget* card = child("totp_page_3");
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(clipboard, secret);
        EXPECT_TRUE(guard.armed()) << "the guard clears it again";
    };

    auto timed = open();
    ASSERT_NO_FATAL_FAILURE(copyByTap());
    EXPECT_TRUE(said.contains(tr(QStringLiteral("key_copied"))));
    // Advances by exactly the guard's delay, so the clearing must already have happened at that
    // moment and not a tick later. The dialog is still open here, so closing it cannot be what
    // cleared the text.
    time.advance(ClipboardGuard::kDefaultDelayMs);
    EXPECT_EQ(clipboard, QString());
    dialog->closeShown();
    settle();
    await(std::move(timed));

    const struct {
        const char* userCopies;  // what the user put on the clipboard after the copy; none: nothing
        const char* left;
    } cases[] = {{nullptr, ""}, {"my own note", "my own note"}};
    // In the first round the clipboard still holds the secret at closing and must end up empty. In
    // the second it holds "my own note", which is not what the guard put there and has to stay.
    for (const auto& c : cases) {
        auto task = open();
        ASSERT_NO_FATAL_FAILURE(copyByTap());
        if (c.userCopies) clipboard = QString::fromLatin1(c.userCopies);
        dialog->closeShown();
        settle();
        await(std::move(task));
        // Delivers the posted deletions explicitly, so the closed dialog's widgets are really
        // destroyed before the clipboard is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed dialog's widgets go
        EXPECT_EQ(clipboard, QString::fromLatin1(c.left));
        // In both rounds the guard must have let go of the secret itself, also when it left the
        // clipboard as it was.
        EXPECT_FALSE(guard.pendingText()) << c.left;
    }
}

// The progress of a plan of several steps reads in the shipped packs with the
// language's own brackets; the finished count is its own (green) label.
TEST_F(StepUpDialogTest, TheProgressKeepsTheBracketsOfTheLanguage) {
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"en_US", "[2 steps / 0 done]"}, {"zh_CN", "【共 2 步 / 已完成 0】"}};
    // Each round binds a pack that lives only until the end of the loop body, so the earlier
    // translator is remembered here and bound again before the pack goes.
    Translator* const before = tryFind<Translator>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LanguagePack pack{QString::fromLatin1(c.code)};
        Registry::instance().bind<Translator>(&pack);
        auto task = dialog->showValidate(request(sd::planToDo({"loginpwd", "totpcode"}, {{"pwdnonce", "salt"}})),
                                         recorder());
        settle();
        EXPECT_EQ(view().progressText(), QString::fromUtf8(c.text));
        auto* done = view().findChild<QLabel*>(QStringLiteral("step_up_progress_done"));
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->text(), QStringLiteral("0"));
        dialog->closeShown();
        settle();
        Registry::instance().bind<Translator>(before);
    }
}

// A user whose authenticator is on a phone types the key off the screen: in
// the narrowest dialog, with the 32 characters a server hands out, the label
// shows every one of them, in groups of four, each line within the label and
// the label within what the dialog shows.
TEST_F(StepUpDialogTest, TheWholeAuthenticatorKeyShowsInTheNarrowestDialog) {
    // The two halves differ only in their last letter, P and Q, so a label that lost its end or
    // repeated its first half could not pass. In groups of four the text has 8 groups and 7
    // spaces, 39 characters.
    totpSecret = QStringLiteral("JBVNA2OSYKSH2XFCCYBWP1WFMARK3AFT");
    Registry::instance().bind<Translator>(&english);  // the lengths of the shipped texts
    central.resize(300, 700);  // the dialog takes its least width, 280
    central.show();
    StepUpRequest r = request(sd::planToDo({"totpcode"}));
    r.type = ValidateType::updateTotp;
    auto task = dialog->showValidate(r, recorder());
    settle();
    auto* totp = view().findChild<TotpWidget*>();
    ASSERT_NE(totp, nullptr);
    // Goes straight to the page with the key; the label is waited for further down, because it
    // need not be visible right after the change.
    totp->setPage(3);
    settle();
    EXPECT_EQ(view().width(), 280);
    auto* scroll = child<QScrollArea>("step_up_scroll");
    ASSERT_NE(scroll, nullptr);
    // A content widget wider than the viewport would have to be scrolled sideways to be read, or
    // would be cut.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "nothing is cut at the right";
    auto* label = child<QLabel>("totp_secret");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(spinUntil([&] { return label->isVisible(); }));
    EXPECT_EQ(label->text(), QStringLiteral("JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXQ"));
    // Asks the font how much room the wrapped text needs, with the label's own font and alignment.
    // If that rectangle lies inside the label's contents, no line runs out at the side or the
    // bottom. Wrapping happens at the spaces, so a group of four stays together.
    const QRect room = label->contentsRect();
    const QRect drawn =
        QFontMetrics(label->font()).boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
    EXPECT_TRUE(room.contains(drawn)) << "the text needs " << drawn.width() << "x" << drawn.height() << " of "
                                      << room.width() << "x" << room.height();
    // The label's place is translated into the coordinates of the scroll area's viewport, since
    // fitting inside its own parent would not show that the user can see it without scrolling.
    const QRect shown(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "the label lies within the dialog";
    EXPECT_TRUE(totp->rect().contains(QRect(label->mapTo(totp, QPoint(0, 0)), label->size())));
    view().grab().save(shotPath(QStringLiteral("step_up_totp_key_narrow")));
    dialog->closeShown();
    settle();
    await(std::move(task));
}

// Binding an authenticator: adding the new secret to this device's own
// authenticator finishes the set-up step (also when it was there already), and
// the code step's field offers the code of the account it now holds.
TEST_F(StepUpDialogTest, AddingTheSecretHereMovesOnToACodeFieldThatOffersItsCode) {
    sd::AskedCodes codes;
    kitPorts().authenticatorCodes = &codes;
    central.show();
    // The second plan names no account: the field looks for the signed-in one's.
    const struct {
        const char* expected;
        Json plan;
        const char* asked;
    } rounds[] = {
        {"totp_added", sd::planToDo({"totpcode"}, {{"sn", "sn-7"}}), "alice/sn-7"},
        {"totp_already_added", sd::planToDo({"totpcode"}), "alice/sn-1"},
    };
    for (const auto& round : rounds) {
        const char* expected = round.expected;
        SCOPED_TRACE(expected);
        said.clear();
        codes.asked.clear();
        StepUpRequest r = request(round.plan);
        r.type = ValidateType::updateTotp;
        // The account name comes from the request's data, not from the plan, and becomes the first
        // half of the recorded question.
        r.data["account"] = "alice";
        auto task = dialog->showValidate(r, recorder());
        settle();
        ValidateController* c = dialog->controller();
        ASSERT_EQ(c->stepList().get().size(), 2);
        ASSERT_EQ(c->stepList().get().front().name, QStringLiteral("authenticator"));
        QWidget* add = child("totp_page_0");
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        // Adding to the store may take several turns of the event loop, so the toast is waited
        // for; on a failure the toasts that did appear are printed.
        ASSERT_TRUE(spinUntil([&] { return said.contains(tr(QString::fromLatin1(expected))); })) << said.join(QLatin1Char('|')).toStdString();
        // Still one account after the second round: adding the same secret again must not make a
        // second entry.
        EXPECT_EQ(totpStore->accounts().get().size(), 1);
        EXPECT_TRUE(c->stepList().get().front().done) << "the set-up step is finished";
        ASSERT_TRUE(spinUntil([&] { return c->stepIndex().get() == 1; })) << "on to the code step";
        auto* field = view().findChild<TotpCodeWidget*>();
        ASSERT_NE(field, nullptr) << "the code step is the kit's authenticator field";
        ASSERT_TRUE(spinUntil([&] { return field->isVisible(); }));  // as the user sees it, then focuses it
        // The focus event is sent by hand, so the offer of the code does not depend on the test
        // window being the active one.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(field->codeField()->field()->lineEdit(), &in);
        ASSERT_TRUE(spinUntil([&] { return field->panel() != nullptr; }));
        // Comparing the whole list also proves that the field asked exactly once in this round.
        EXPECT_EQ(codes.asked, QStringList{QString::fromLatin1(round.asked)}) << "the account and the plan's sn";
        dialog->closeShown();
        settle();
        await(std::move(task));
    }
    EXPECT_TRUE(posts.isEmpty()) << "the set-up step is never posted";
}

TEST_F(StepUpDialogTest, EveryKindOfStepDraws) {
    // Makes a real PNG of a given size and colour, for the captcha steps that have to decode and
    // draw their pictures.
    auto png = [](QSize size, QColor color) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    };
    const qint64 future = time.clock.nowMs() / 1000 + 3600;
    // One dialog to be drawn. A null expect means that no control is looked up by name; the
    // captcha cases are then checked by their widget type. The challenge replaces the fixture's in
    // each round, so no picture is carried over from an earlier case.
    struct Case {
        QString name;
        Json plan;
        ValidateType type;
        const char* expect;  // a control the step shows
        CaptchaChallenge challenge;
    };
    // wallet_unavailable has to stay ahead of wallet: the wallet case fills in
    // parts.walletSignStep, and nothing takes it out again within this test.
    const std::vector<Case> cases{
        {"password", sd::planToDo({"loginpwd"}), ValidateType::verifyUserSafe, "step_up_submit", {}},
        {"code", sd::planToDo({"emailcode", "loginpwd"}), ValidateType::verifyUserSafe, "verify_code_widget", {}},
        {"pin", sd::planToDo({"tradingpwd"}), ValidateType::verifyUserSafe, "verify_code_widget", {}},
        {"captcha_slide", sd::planToDo({"captcha", "loginpwd"}), ValidateType::verifyUserSafe, nullptr,
         CaptchaChallenge{1, Json{{"bgWidth", 300}, {"blockWidth", 50}},
                          {png({300, 240}, QColor(0x4a, 0x7a, 0xb0)), png({50, 240}, QColor(0xf0, 0xc0, 0x40))}}},
        {"captcha_choose", sd::planToDo({"captcha"}), ValidateType::verifyUserSafe, nullptr,
         CaptchaChallenge{2, Json::object(), {png({300, 400}, QColor(0x60, 0x90, 0x60)), png({120, 36}, Qt::white)}}},
        {"approval", sd::planToDo({"devicesign", "loginpwd"}), ValidateType::verifyUserSafe, "step_up_slide", {}},
        // The device step shows the payment it approves, or only the invalid notice.
        {"tx", sd::planToDo({"devicesign", "loginpwd"}, {{"tx", sd::goodTx()}}), ValidateType::verifyUserSafe,
         "tx_summary_op", {}},
        {"tx_invalid", sd::planToDo({"devicesign", "loginpwd"}, {{"tx", sd::badTx()}}), ValidateType::verifyUserSafe,
         "tx_summary_invalid", {}},
        {"totp", sd::planToDo({"totpcode"}), ValidateType::updateTotp, nullptr, {}},
        {"locked", sd::planToDo({"loginpwd"}, {{"lockuntil", future}}), ValidateType::verifyUserSafe,
         "step_up_lock_notice", {}},
        // Without the wallet area's step view no source can sign here; with it, its view shows.
        {"wallet_unavailable", sd::planToDo({"walletsign"}), ValidateType::verifyUserSafe, "step_up_wallet_unavailable", {}},
        {"wallet", sd::planToDo({"walletsign"}), ValidateType::verifyUserSafe, "wallet_step_probe", {}},
    };
    // The label is made a child of the given parent, so Qt deletes it together with the step that
    // asked for it.
    const auto probeWalletStep = [](ValidateController&, QWidget* parent) -> QWidget* {
        auto* w = new QLabel(QStringLiteral("wallet"), parent);
        w->setObjectName(QStringLiteral("wallet_step_probe"));
        return w;
    };
    central.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        challenge = c.challenge;
        StepUpRequest r = request(c.plan);
        r.type = c.type;
        if (c.name == QLatin1String("wallet")) parts.walletSignStep = probeWalletStep;
        auto task = dialog->showValidate(r, recorder());
        settle();
        ValidateView& v = view();
        if (c.expect) EXPECT_NE(v.findChild<QWidget*>(QString::fromLatin1(c.expect)), nullptr);
        if (c.name == QLatin1String("captcha_slide")) EXPECT_NE(v.findChild<SlideWidget*>(), nullptr);
        if (c.name == QLatin1String("captcha_choose")) EXPECT_NE(v.findChild<ChooseWidget*>(), nullptr);
        if (c.name == QLatin1String("tx")) {
            // 1500000 in the smallest unit with 6 decimals, drawn with all of its decimals. The
            // device line below comes from the deviceLabel port.
            EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("tx_summary_amount"))->text(), QStringLiteral("USDT 1.500000"));
            EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("step_up_device_name"))->text(),
                      zk::tr(QStringLiteral("device")) + QStringLiteral(": desk · 12 · box"));
        }
        // A trading PIN is a secret and shows bullets; a code sent to the user shows its digits.
        if (c.name == QLatin1String("pin") || c.name == QLatin1String("code")) {
            auto* edit = v.findChild<QWidget*>(QStringLiteral("verify_code_widget"))->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), c.name == QLatin1String("pin") ? QLineEdit::Password : QLineEdit::Normal);
        }
        // A payment that fails its check must not show any of its details beside the notice.
        if (c.name == QLatin1String("tx_invalid")) EXPECT_EQ(v.findChild<QWidget*>(QStringLiteral("tx_summary_op")), nullptr);
        EXPECT_LE(v.width(), ValidateView::kMaxWidth);
        settle();  // the overlay lays the grown dialog out on the next turn
        const QImage shot = v.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(shotPath(QStringLiteral("step_up_") + c.name));
        dialog->closeShown();
        settle();
        await(std::move(task));
    }
    // All the dialogs above were closed without an answer, so no completion may have run.
    EXPECT_TRUE(finished.isEmpty());
}

// A plan is recognised by its content, not by the reply being a failure with a value: a list is no
// plan, and an object whose steps is a text gives no plan either, rather than an error.
TEST(StepUpEntryTest, FirstRepliesAndLockTimes) {
    struct Case {
        QString name;
        Result reply;
        bool plan;
    };
    const std::vector<Case> cases{
        {"success", sd::success(), false},
        {"plain failure", sd::failure("auth.wrong"), false},
        {"failure with a list", sd::failure("auth.wrong", Json::array({1})), false},
        {"failure with a plan", sd::failure("verify.required", sd::planToDo({"loginpwd"})), true},
        {"unreadable plan", sd::failure("verify.required", Json{{"account", 5}, {"steps", "x"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(planFromFirstReply(c.reply).has_value(), c.plan);
    }
    // 1700000000 is 22:13:20 UTC on 14 November 2023, and the seconds are dropped. Eight hours
    // east it is already 06:13 on the 15th, so the date has to follow the zone as well.
    EXPECT_EQ(validateLockTime(1700000000, QTimeZone::utc()), QStringLiteral("2023-11-14 22:13"));
    EXPECT_EQ(validateLockTime(1700000000, QTimeZone(8 * 3600)), QStringLiteral("2023-11-15 06:13"));
}

// Takes userStepUp through its outcomes with a scripted first post and dialog. No value means that
// the user left or no dialog could be shown, a failure is the server's refusal, and an unanswered
// post is a third case with a result of its own.
TEST(StepUpEntryTest, UserStepUpTurnsTheDialogsOutcomeIntoAResult) {
    const Json plan = sd::planToDo({"loginpwd"});
    sd::ScriptedDialog d;
    // A plain function that forwards to the member coroutine. The coroutine's frame then holds the
    // arguments and the object's address and does not depend on this lambda's captures.
    StepUpBegin begin = [s = &d](QString path, Json body) { return s->begin(std::move(path), std::move(body)); };
    UserStepUpOptions options;
    options.open = [s = &d](StepUpRequest r, StepUpCompletion done) { return s->open(std::move(r), std::move(done)); };
    Result& first = d.first;
    QList<StepUpRequest>& opened = d.opened;
    const Json body{{"a", 1}};

    // Accepted at the first post: the value comes back directly and no dialog is opened.
    first = sd::success(Json{{"direct", 1}});
    auto r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r && r->isSuccess());
    EXPECT_EQ(*r->value(), (Json{{"direct", 1}}));
    first = sd::failure("x.y", Json::array());
    r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->key(), QStringLiteral("x.y")) << "a failure without a plan comes back unchanged";
    EXPECT_TRUE(opened.isEmpty());

    // This reply stays in place for the next runs, so from here on the dialog's mode alone decides
    // the outcome.
    first = sd::failure("verify.required", plan);
    r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r && r->isSuccess());
    EXPECT_EQ(*r->value(), (Json{{"ok", 1}}));
    // The dialog must receive the same path and body as the first post, together with the plan
    // from its reply, because each step is sent to that path again.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path, QStringLiteral("/p"));
    EXPECT_EQ(opened[0].data, body);
    EXPECT_EQ(opened[0].plan, plan);
    d.mode = sd::ScriptedDialog::Mode::refuse;
    r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r && !r->isSuccess());
    EXPECT_EQ(r->key(), QStringLiteral("biz.no"));
    // Leaving the dialog gives no Result at all, which a caller can tell from a refusal without
    // looking at any key.
    d.mode = sd::ScriptedDialog::Mode::leave;
    EXPECT_FALSE(await(userStepUp(QStringLiteral("/p"), body, begin, options)).has_value());
    // Sent without an answer, in the dialog or at the first post: unknown, neither "nothing sent" nor a refusal.
    d.mode = sd::ScriptedDialog::Mode::unanswered;
    r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r);
    EXPECT_TRUE(outcomeNotKnown(*r));
    EXPECT_EQ(r->message(), QStringLiteral("stepup_outcome_unknown"));
    // An empty Result stands for a post that got no answer. This time it is the first post, so the
    // outcome is unknown before any dialog could open.
    first = Result();
    r = await(userStepUp(QStringLiteral("/p"), body, begin, options));
    ASSERT_TRUE(r);
    EXPECT_TRUE(outcomeNotKnown(*r));
    // Brings the plan back, since the next part needs a reply that would normally open a dialog.
    first = sd::failure("verify.required", plan);

    // Through a dialog: none is stacked on one already shown.
    class OpenVerifier : public StepUpVerifier {
    public:
        bool dialogOpen() const override { return true; }
        QCoro::Task<> showValidate(StepUpRequest, Completion) override {
            ++shows;
            co_return;
        }
        int shows = 0;
    } verifier;
    UserStepUpOptions onVerifier;
    onVerifier.verifier = &verifier;
    // The earlier runs also counted, so the number starts again here. The first post is still
    // made, its plan asks for a dialog, and because one is already open the call ends without a
    // result: begun is 1 and shows stays 0.
    d.begun = 0;
    EXPECT_FALSE(await(userStepUp(QStringLiteral("/p"), body, begin, onVerifier)).has_value());
    EXPECT_EQ(d.begun, 1) << "posted once, not again";
    EXPECT_EQ(verifier.shows, 0);
}

}  // namespace zk::test
