// The kit's credential and step-up pieces: the verification-code controller and
// its field against the test peer's code endpoint (one channel, several, the
// unreachable device), the countdown on manual time, and the picture captchas
// answering a fake captcha step in the answer's number text.
#include "core/kv_box.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "widgets/kit_ports.h"
#include "core/net/net_test_doubles.h"
#include "peer/verify_peer.h"
#include "repositories/account/verify/verify_repository.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/captcha_controllers.h"
#include "core/controller/base_controller.h"
#include "core/controller/ui/form_scope.h"
#include "core/net/constants.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/user_name_widget.h"
#include "widgets/ui/captcha_widgets.h"
#include "widgets/ui/send_channel_sheet.h"
#include "widgets/ui/totp_widget.h"
#include "widgets/ui/totp_code_widget.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/authenticator_codes.h"
#include "widgets/secure_clipboard.h"
#include "core/waker.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/verify_code_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// ---- the verification code against the test peer

// The countdown's text as the language pack words it; other keys stand for themselves.
class CountdownPack : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // The template "@n s" becomes "179 s" once the parameter n = 179 is put in for "@n". A key
        // such as "send" holds no "@", so the replacements leave it as it is, and a test can
        // compare labels with bare keys.
        QString out = key == QLatin1String("verify_countdown") ? QStringLiteral("@n s") : key;
        for (auto it = params.begin(); it != params.end(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
        return out;
    }
};

// Runs the controller and its field over the fixture's transport against a peer that answers in
// this process, with a countdown that moves only when m_time is advanced. The window is real and
// shown, because sheets, focus and painting are tested too.
class VerifyCodeTest : public test::TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp() only returns from that function. The wrapper
        // makes it end this one as well, before provider and peer are used below.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        Registry::instance().bind<Translator>(&m_pack);
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        m_repo = std::make_unique<VerifyRepository>(provider.get());
        // Looks at m_failWith on each request, so a test can switch to failures between two sends.
        // While it is set, m_verify is not asked, so it gives out no request code. The body
        // arrives sealed and has to be opened with the fake session's key before it can be parsed.
        peer.on(QString::fromLatin1(peer::VerifyPeer::kPath), [this](const peer::PeerRequest& r) {
            const Json body = Json::parse(test::FakeSealer::open(r.body, test::FakeSession::kKey).toStdString());
            if (m_failWith) return test::sealedJsonReply(*m_failWith);
            return test::sealedJsonReply(m_verify.answer(body).map);
        });
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        // Owned by the window, as its child; the raw pointers m_central and m_host may not be used
        // after m_window.reset().
        m_central = new QWidget(m_window.get());
        m_central->resize(800, 600);
        m_window->show();
        m_host = new OverlayHost(m_central);
    }
    void TearDown() override {
        // The widgets go first, while the registry still has the themes and the translator they
        // may ask for. The registry is cleared last but still before the fixture's members die, so
        // it does not keep the address of m_pack beyond its life.
        m_window.reset();
        QApplication::processEvents();
        TransportFixture::TearDown();
        Registry::instance().clear();
    }

    // The sender is a bare pointer into m_repo, so a controller built from these options has to be
    // gone before the fixture is. The tests keep theirs as locals, which end before TearDown().
    VerifyCodeOptions options() {
        VerifyCodeOptions o;
        o.sender = m_repo.get();
        o.time = m_time.source();
        return o;
    }
    QList<Json> bodies() const { return m_verify.state().bodies; }
    // Null when no overlay is open and also when the top one holds something other than a channel
    // sheet. row() passes that null on, so both can be polled in spinUntil() while a sheet is
    // still on its way.
    SendChannelSheet* sheet() const {
        OverlayEntry* top = m_host->top();
        return top ? qobject_cast<SendChannelSheet*>(top->content()) : nullptr;
    }
    QPushButton* row(const QString& id) const {
        return sheet() ? sheet()->findChild<QPushButton*>(QStringLiteral("send_channel_") + id) : nullptr;
    }

    CountdownPack m_pack;
    QTemporaryDir m_dir;
    std::unique_ptr<VerifyRepository> m_repo;
    // Mutable because the const bodies() goes through state(), the same call the tests use to mark
    // channels as unreachable.
    mutable peer::VerifyPeer m_verify;
    // Stays in force for all later requests of the test once it is set; nothing here resets it.
    std::optional<Json> m_failWith;
    test::ManualTime m_time;
    std::unique_ptr<QWidget> m_window;
    QWidget* m_central = nullptr;
    OverlayHost* m_host = nullptr;
};

TEST_F(VerifyCodeTest, ValidationAndRequestCodesFollowTheirRules) {
    // Only withConfirm compares with this text; plain has no such partner. That is why "654321"
    // passes in one and fails in the other.
    TextController confirm(QStringLiteral("123456"));
    VerifyCodeOptions o;
    o.confirm = &confirm;
    VerifyCodeController withConfirm(nullptr, nullptr, o);
    VerifyCodeController plain;
    struct Case {
        const char* text;
        const char* plainError;    // "" for none
        const char* confirmError;  // "" for none
    };
    // The rows also fix the order of the rules: empty first, then six digits, then the comparison.
    // "12a345" has six characters and differs from "123456" too, but the answer is the format
    // error and not the mismatch.
    const Case cases[] = {
        {"", "required", "required"},
        {"12a345", "must_6_number", "must_6_number"},
        {"123456", "", ""},
        {"654321", "", "newWithConfirmErr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // value_or() folds "no error" into the empty string, which is how the table writes it.
        EXPECT_EQ(plain.onVerifyCodeValid(QString::fromLatin1(c.text)).value_or(QString()), QString::fromLatin1(c.plainError));
        EXPECT_EQ(withConfirm.onVerifyCodeValid(QString::fromLatin1(c.text)).value_or(QString()),
                  QString::fromLatin1(c.confirmError));
    }

    struct ReqCase {
        const char* name;
        std::optional<Json> value;
        const char* want;
    };
    // A request code is a string of exactly five ASCII digits; whatever else comes gives an empty
    // string and no error. "01234" shows why it has to be text: a number would lose the leading
    // zero. The wide digits are five characters that Unicode counts as digits, so a check with
    // QChar::isDigit() would let them through.
    const ReqCase reqCases[] = {
        {"five digits", Json{{"reqcode", "01234"}}, "01234"},
        {"four digits", Json{{"reqcode", "0123"}}, ""},
        {"six digits", Json{{"reqcode", "012345"}}, ""},
        {"a number", Json{{"reqcode", 12345}}, ""},
        {"not a map", Json("01234"), ""},
        {"absent", std::nullopt, ""},
        {"wide digits", Json{{"reqcode", "０１２３４"}}, ""},
    };
    for (const ReqCase& c : reqCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerifyCodeController::parseReqCode(c.value), QString::fromLatin1(c.want));
    }

    // Pasting puts the clipboard's text in unchanged; an empty clipboard changes nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("12 34 56"));
    // The spaces stay although "12 34 56" would not pass as a code: pasting does not apply the
    // six-digit rule, it leaves that to validation.
    plain.onPaste();
    EXPECT_EQ(plain.text().value(), QStringLiteral("12 34 56"));
    QGuiApplication::clipboard()->clear();
    plain.onPaste();
    EXPECT_EQ(plain.text().value(), QStringLiteral("12 34 56"));
}

TEST_F(VerifyCodeTest, ASendPostsTheBodyStartsTheCountdownAndRefusesResends) {
    VerifyCodeController ctl(nullptr, nullptr, options());
    ctl.setApiParams(Json{{"step", "email"}, {"gone", nullptr}, {"channel", "old"}});

    // No channel: the params without absent values, no "channel" field.
    auto first = ctl.onSend();
    // Has to be called before the first task is awaited. Afterwards the countdown would be running
    // and would refuse the send for its own reason, and the rule about a send in flight would go
    // untested.
    auto second = ctl.onSend();  // while the first is in flight
    EXPECT_FALSE(test::await(std::move(second)).has_value());
    const std::optional<Result> sent = test::await(std::move(first));
    ASSERT_TRUE(sent && sent->isSuccess());
    ASSERT_EQ(bodies().size(), 1);
    // Without an argument to onSend(), a channel that is part of the params is still posted: "old"
    // stays, and only the null "gone" is dropped. Comparing the whole dump also catches a field
    // too many.
    EXPECT_EQ(bodies()[0].dump(), Json({{"step", "email"}, {"channel", "old"}}).dump());
    // The peer's first code. The next accepted send yields 40214, so the later checks can tell a
    // fresh code from a leftover one.
    EXPECT_EQ(ctl.reqCode().get(), QStringLiteral("40213"));
    EXPECT_TRUE(ctl.isCounting());
    // The countdown already runs, but at its full value of 180 the label still reads "send"; the
    // seconds appear with the first tick.
    EXPECT_EQ(ctl.sendLabel().get(), QStringLiteral("send"));

    // While the countdown runs nothing is sent.
    EXPECT_FALSE(test::await(ctl.onSend(QStringLiteral("sms"))).has_value());
    m_time.advance(1000);
    EXPECT_EQ(ctl.countdown().get(), 179);
    EXPECT_EQ(ctl.sendLabel().get(), QStringLiteral("179 s"));
    // 180 - 1 - 178 leaves 1. The tick after that does not show 0: it ends the countdown and puts
    // the value back to 180, ready for the next send.
    m_time.advance(178000);
    EXPECT_EQ(ctl.sendLabel().get(), QStringLiteral("1 s"));
    m_time.advance(1000);  // the 180th tick
    EXPECT_FALSE(ctl.isCounting());
    EXPECT_EQ(ctl.countdown().get(), 180);
    EXPECT_EQ(ctl.sendLabel().get(), QStringLiteral("send"));
    // The finished countdown leaves nothing running on the manual time.
    EXPECT_EQ(m_time.live(), 0);

    // A new send is accepted; the channel replaces the params' one.
    ASSERT_TRUE(test::await(ctl.onSend(QStringLiteral("sms"))).has_value());
    ASSERT_EQ(bodies().size(), 2);
    EXPECT_EQ(bodies()[1]["channel"], "sms");
    EXPECT_EQ(ctl.reqCode().get(), QStringLiteral("40214"));
    // Four calls of onSend() were made and two requests arrived; the one in flight and the one
    // during the countdown were refused without reaching the network.
    EXPECT_EQ(peer.countFor(QString::fromLatin1(peer::VerifyPeer::kPath)), 2);
}

TEST_F(VerifyCodeTest, SilentDeviceSendsToastOnlyWhatTheViewCannotHandle) {
    // Shared by pointer between the controller, which adds a channel when the server reports it
    // unreachable, and whoever else holds it, so the caller sees the entry without asking the
    // controller.
    auto shared = std::make_shared<VerifyCodeChannels>();
    VerifyCodeOptions o = options();
    o.unreachable = shared;
    VerifyCodeController ctl(nullptr, nullptr, o);
    m_verify.state().unreachable = {QStringLiteral("device")};

    // The unreachable device: no toast at all, the shared set learns it, no countdown.
    const auto unreachable = test::await(ctl.onSend(QStringLiteral("device")));
    ASSERT_TRUE(unreachable && unreachable->isFailure());
    EXPECT_EQ(unreachable->key(), QStringLiteral("verify.device_unreachable"));
    EXPECT_TRUE(shared->contains(QStringLiteral("device")));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
    EXPECT_FALSE(ctl.isCounting());
    EXPECT_FALSE(ctl.isSending());

    // Another failure of a silent send is toasted once, by the controller.
    m_failWith = Json{{"state", -1}, {"code", 1000}, {"key", "verify.busy"}, {"message", "try later"}};
    // Being in the shared set does not stop the controller from sending over "device" when it is
    // asked to. The send is also accepted because the failure before it started no countdown.
    const auto busy = test::await(ctl.onSend(QStringLiteral("device")));
    ASSERT_TRUE(busy && busy->isFailure());
    EXPECT_EQ(toasts.size(), 1) << toasts.join(';').toStdString();
    // Not silent: the transport's own toast, not a second one.
    toasts.clear();
    // m_failWith is still set, so this send fails as well. The result does not matter here, only
    // that one toast comes out of it.
    test::await(ctl.onSend(QStringLiteral("sms")));
    EXPECT_EQ(toasts.size(), 1) << toasts.join(';').toStdString();
}

TEST_F(VerifyCodeTest, TheFieldSendsOverOneOrSeveralChannelsAndReopensWithoutTheDevice) {
    Rx<bool> showSend(true);
    // Captured by reference in channelsOf, so assigning a new list between two clicks changes what
    // the next click offers.
    QList<SendChannel> offered;
    VerifyCodeController ctl(nullptr, nullptr, options());
    VerifyCodeWidgetArgs a;
    a.label = QStringLiteral("email code");
    a.showSend = &showSend;
    a.apiParams = Json{{"step", "email"}};
    a.channelsOf = [&] { return offered; };
    a.host = m_host;
    // Declared after ctl and showSend, which it refers to, so it is destroyed before them. It is
    // also a child of m_central while living on the stack: it has to go before the window, or the
    // window would delete it a second time.
    VerifyCodeWidget w(ctl, a, m_central);
    w.show();
    auto* send = w.findChild<QToolButton*>(QStringLiteral("verify_code_send"));
    ASSERT_TRUE(send);
    EXPECT_EQ(w.sendArea(), VerifyCodeWidget::SendArea::send);
    EXPECT_FALSE(w.findChild<AppNotice*>(QStringLiteral("verify_reqcode")));

    // One channel: sent at once over it, no sheet.
    offered = {*SendChannel::byId(QStringLiteral("sms"))};
    send->click();
    // The click only starts the send; the reply arrives through the event loop, so the test has to
    // spin until the code is set.
    ASSERT_TRUE(test::spinUntil([&] { return !ctl.reqCode().get().isEmpty(); }));
    EXPECT_FALSE(m_host->hasOverlay());
    EXPECT_EQ(bodies().last().dump(), Json({{"step", "email"}, {"channel", "sms"}}).dump());
    // Valid only until the next send, which removes this notice together with its labels. That is
    // why the label is looked up again further down.
    const auto* value = w.findChild<QLabel*>(QStringLiteral("verify_reqcode_value"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), QStringLiteral("40213"));

    // The send area through the countdown: a button for 180, 179 and 178, then
    // the caption over the paste button, then the button again.
    struct Step {
        qint64 advanceMs;
        VerifyCodeWidget::SendArea area;
        const char* caption;
    };
    // The advances add up: the rows stand at 0, 1, 2, 3, 179 and 180 seconds after the send. 180 -
    // 3 = 177 is the first value that moves to the caption, and the last row is the tick that ends
    // the countdown. Reordering or dropping a row shifts the ones after it.
    const Step steps[] = {
        {0, VerifyCodeWidget::SendArea::send, "send"},
        {1000, VerifyCodeWidget::SendArea::send, "179 s"},
        {1000, VerifyCodeWidget::SendArea::send, "178 s"},
        {1000, VerifyCodeWidget::SendArea::counting, "177 s"},
        {176000, VerifyCodeWidget::SendArea::counting, "1 s"},
        {1000, VerifyCodeWidget::SendArea::send, "send"},
    };
    auto* countdown = w.findChild<QLabel*>(QStringLiteral("verify_code_countdown"));
    auto* paste = w.findChild<QToolButton*>(QStringLiteral("verify_code_paste"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        m_time.advance(s.advanceMs);
        EXPECT_EQ(w.sendArea(), s.area);
        // The button's text follows the countdown in the counting state too, when the caption is
        // what stands for it.
        EXPECT_EQ(send->text(), QString::fromLatin1(s.caption));
        // isVisibleTo() judges the label against w alone, so the result does not depend on whether
        // the windows around it are shown.
        EXPECT_EQ(countdown->isVisibleTo(&w), s.area == VerifyCodeWidget::SendArea::counting);
        EXPECT_EQ(paste->isVisibleTo(&w), s.area == VerifyCodeWidget::SendArea::counting);
    }

    // Several channels: the sheet; the device proves unreachable, the sheet
    // opens again with the device disabled and its reason; SMS then sends.
    offered = {*SendChannel::byId(QStringLiteral("device")), *SendChannel::byId(QStringLiteral("sms"))};
    m_verify.state().unreachable = {QStringLiteral("device")};
    const qsizetype before = bodies().size();
    send->click();
    ASSERT_TRUE(test::spinUntil([&] { return row(QStringLiteral("device")) != nullptr; }));
    EXPECT_TRUE(row(QStringLiteral("device"))->isEnabled());
    // The first sheet may be deleted while the second is built, and the new one could even get the
    // same address. A QPointer turns null on deletion, so the comparison below cannot take the new
    // sheet for the old one.
    QPointer<SendChannelSheet> first = sheet();
    row(QStringLiteral("device"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return sheet() && sheet() != first.data() && row(QStringLiteral("device")); }));
    // The failed attempt cost one request; opening the sheet again sends nothing by itself.
    EXPECT_EQ(bodies().size(), before + 1);
    EXPECT_EQ(bodies().last()["channel"], "device");
    QPushButton* device = row(QStringLiteral("device"));
    EXPECT_FALSE(device->isEnabled());
    auto* reason = device->findChild<QLabel*>(QStringLiteral("send_channel_reason"));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), QStringLiteral("channel_device_unreachable"));
    // The refusal sits in pick() as well as in the disabled button, so a call that does not come
    // from a click is turned down too.
    EXPECT_FALSE(sheet()->pick(QStringLiteral("device")));
    row(QStringLiteral("sms"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return ctl.isCounting(); }));
    EXPECT_EQ(bodies().last()["channel"], "sms");
    // The notice of the earlier send went with the new send; the new code shows.
    auto* latest = w.findChild<QLabel*>(QStringLiteral("verify_reqcode_value"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->text(), QStringLiteral("40214"));
    // The code may be there before the sheet has finished closing, hence the wait instead of a
    // plain check.
    EXPECT_TRUE(test::spinUntil([&] { return !m_host->hasOverlay(); }));
}

// Six digits fit the field beside its icon and each kind of send area: none
// is scrolled out of sight at either end.
TEST_F(VerifyCodeTest, SixDigitsShowWhole) {
    Rx<bool> showSend(true);
    VerifyCodeController ctl(nullptr, nullptr, options());
    VerifyCodeWidgetArgs a;
    a.label = QStringLiteral("emailcode");
    a.icon = QIcon(QPixmap(20, 20));
    a.showSend = &showSend;
    a.host = m_host;
    VerifyCodeWidget w(ctl, a, m_central);
    w.show();
    QLineEdit* edit = w.field()->lineEdit();
    ASSERT_NE(edit, nullptr);
    // Tests both ends by moving the cursor. A line edit scrolls to keep its cursor in view, so
    // with the cursor at 6 a text too wide would push the first digit out on the left, and with
    // the cursor at 0 the last one out on the right. The position found just inside the opposite
    // edge tells whether that happened.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // Lets the layout settle after the send area has changed its kind, since that changes the
        // width left for the digits.
        QApplication::processEvents();
        edit->setText(QStringLiteral("123456"));
        edit->setCursorPosition(6);
        edit->grab();  // the edit settles its scrolling when it paints
        const int y = edit->height() / 2;
        EXPECT_EQ(edit->cursorPositionAt(QPoint(edit->contentsRect().left() + 6, y)), 0) << "the first digit shows";
        edit->setCursorPosition(0);
        edit->grab();
        EXPECT_EQ(edit->cursorPositionAt(QPoint(edit->contentsRect().right() - 2, y)), 6) << "the last digit shows";
        // Keeps the fit from being reached by simply giving up the spacing between the digits.
        EXPECT_GT(edit->font().letterSpacing(), 0) << "the digits stay spaced";
    };
    check("send button");
    ASSERT_TRUE(test::await(ctl.onSend()).has_value());
    // Three ticks, 180 - 3 = 177, the first value at which the caption and the paste button take
    // over from the send button.
    m_time.advance(3000);
    ASSERT_EQ(w.sendArea(), VerifyCodeWidget::SendArea::counting);
    check("countdown and paste");
    // The countdown is still running at this point; hiding the send button wins over it, and the
    // paste button is left alone.
    showSend.set(false);
    check("paste only");
}

TEST_F(VerifyCodeTest, DismissingTheSheetOrHidingTheSendButtonSendsNothing) {
    Rx<bool> showSend(true);
    VerifyCodeController ctl(nullptr, nullptr, options());
    VerifyCodeWidgetArgs a;
    a.showSend = &showSend;
    a.channelsOf = [] { return SendChannel::all(); };
    a.host = m_host;
    VerifyCodeWidget w(ctl, a, m_central);
    w.show();
    w.findChild<QToolButton*>(QStringLiteral("verify_code_send"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return sheet() != nullptr; }));
    // The caller's order, every channel offered.
    QStringList ids;
    // Collects all push buttons of the sheet, so the comparison also fails when a button is added
    // that is not a channel.
    for (auto* b : sheet()->findChildren<QPushButton*>()) ids << b->objectName();
    EXPECT_EQ(ids, QStringList({"send_channel_device", "send_channel_sms", "send_channel_whatsapp",
                                "send_channel_telegram", "send_channel_email"}));
    ASSERT_TRUE(m_host->popTop());
    QApplication::processEvents();
    // This wait is meant to run out: it gives a send that should not happen 100 ms to show up
    // before the test calls it absent.
    EXPECT_FALSE(test::spinUntil([&] { return !bodies().isEmpty(); }, 100));

    // Without the send button: the paste button only, whatever the countdown.
    showSend.set(false);
    EXPECT_EQ(w.sendArea(), VerifyCodeWidget::SendArea::paste);
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("verify_code_send"))->isVisibleTo(&w));
    QGuiApplication::clipboard()->setText(QStringLiteral("654321"));
    w.findChild<QToolButton*>(QStringLiteral("verify_code_paste"))->click();
    EXPECT_EQ(w.field()->text(), QStringLiteral("654321"));

    // Typed text keeps digits only and at most six.
    w.field()->lineEdit()->clear();
    // The keys arrive one at a time: a and b are dropped, 1 to 6 fill the field, 7 and 8 find it
    // full.
    QTest::keyClicks(w.field()->lineEdit(), QStringLiteral("1a2b345678"));
    EXPECT_EQ(w.field()->text(), QStringLiteral("123456"));
}

// ---- the picture captchas

class FakeCaptcha : public CaptchaStep {
public:
    const Rx<QList<QByteArray>>& images() const override { return m_images; }
    const Rx<Json>& meta() const override { return m_meta; }
    void addResetHook(QObject* ctx, std::function<void()> hook) override {
        // The rename of a plain QObject serves as the reset signal, so the fake needs no signal of
        // its own. Connecting with ctx as the context ends the hook when ctx is destroyed, so a
        // captcha that outlives its controllers does not call into dead ones.
        QObject::connect(&m_reset, &QObject::objectNameChanged, ctx, [hook] { hook(); });
    }
    // Stores the answer in the form captchaAnswerText() gives it, so the tests compare the number
    // text and not the doubles.
    void sbsvCaptcha(QList<double> answer) override { answers << captchaAnswerText(answer); }

    // A new challenge: the hooks first, then its pictures.
    void load(QList<QByteArray> images, Json meta = Json::object()) {
        // QObject emits objectNameChanged only when the name really differs, so each load makes it
        // one character longer.
        m_reset.setObjectName(m_reset.objectName() + QLatin1Char('x'));
        // Set before the pictures, so that code woken by the new pictures already reads the meta
        // that belongs to them.
        m_meta.set(std::move(meta));
        m_images.set(std::move(images));
    }

    QStringList answers;

private:
    Rx<QList<QByteArray>> m_images;
    Rx<Json> m_meta{Json::object()};
    QObject m_reset;
};

// A plain grey picture; the tests depend on its size alone. The buffer writes straight into bytes
// and has to be open before save() is called.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Works without a transport: the controllers and widgets talk to the fake captcha, and what they
// say to the user is gathered in toasts.
class CaptchaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    void TearDown() override { Registry::instance().clear(); }

    QTemporaryDir m_dir;
    QStringList toasts;
    FakeCaptcha captcha;
};

TEST_F(CaptchaTest, NumbersAreWrittenShortestWithAWholeNumberPoint) {
    // The text is the shortest one that reads back as the same double, with ".0" added to whole
    // numbers. 0.1 + 0.2 is not the double 0.3, so it needs all of 0.30000000000000004; rounding
    // it for looks would change the value.
    const std::pair<double, const char*> cases[] = {
        {250, "250.0"}, {0.5, "0.5"}, {1, "1.0"}, {0, "0.0"}, {0.1 + 0.2, "0.30000000000000004"}, {41.666666666666664, "41.666666666666664"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(captchaNumberText(value), QString::fromLatin1(text)) << text;
    EXPECT_EQ(captchaAnswerText({0.5, 1}), QStringLiteral("0.5,1.0"));
}

TEST_F(CaptchaTest, TapsNearAMarkTakeItBackAndConfirmSendsTheFractions) {
    ChooseController c(captcha);
    const QSizeF size(300, 400);
    c.onTapImage({100, 100}, size);
    // 49 points away takes the mark back; 51 points away adds a second one.
    struct Case {
        QPointF tap;
        int marksAfter;
    };
    // The rows build on each other, starting from one mark at (100, 100). A tap 49 away removes
    // it, the next puts it back, and (151, 100) is 51 away and becomes a second mark. The last tap
    // is 49 from the first mark but about 71 from the second, so it removes the first and leaves
    // one.
    const Case cases[] = {{{149, 100}, 0}, {{100, 100}, 1}, {{151, 100}, 2}, {{100, 149}, 1}};
    for (const Case& k : cases) {
        c.onTapImage(k.tap, size);
        // The list is flat, x then y for each mark, so two marks make four numbers.
        EXPECT_EQ(c.points().get().size(), k.marksAfter * 2) << k.tap.x() << "," << k.tap.y();
    }
    // The fractions do not depend on the width shown.
    ChooseController narrow(captcha);
    narrow.onTapImage({140, 140}, QSizeF(280, 280));
    EXPECT_EQ(narrow.points().get(), QList<double>({0.5, 0.5}));

    // One mark is left from the table, and confirming sends it and empties the list. The second
    // confirm therefore meets the empty case.
    c.onConfirm();
    ASSERT_EQ(captcha.answers.size(), 1);
    EXPECT_TRUE(c.points().get().isEmpty());
    c.onConfirm();  // nothing tapped: a toast, nothing sent
    EXPECT_EQ(captcha.answers.size(), 1);
    EXPECT_EQ(toasts, QStringList({"please_select"}));

    // A new challenge drops the marks of the old one.
    narrow.onTapImage({10, 10}, QSizeF(280, 280));
    captcha.load({png(300, 400)});
    EXPECT_TRUE(narrow.points().get().isEmpty());
}

TEST_F(CaptchaTest, TheChooseWidgetMeasuresTapsOnThePictureShown) {
    // Loaded before the widget exists, so this also covers a widget that has to take up pictures
    // which are already there.
    captcha.load({png(600, 400)});
    ChooseWidget w(captcha);
    w.resize(280, 500);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.displayWidth(), 280);
    // The height follows the picture's proportions: 280 * 400 / 600 is about 186.7. Taps are
    // divided by this size, so a wrong height would shift the y fraction the server receives.
    EXPECT_EQ(w.tapSize(), QSizeF(280, 280.0 * 400 / 600));
    // A single picture: no prompt row, so no confirm button.
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("choose_confirm"))->isVisibleTo(&w));
    auto* area = w.findChild<QWidget*>(QStringLiteral("choose_image"));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(140, 93));
    ASSERT_EQ(w.controller().points().get().size(), 2);
    // Only x is compared. 93 is the nearest whole pixel to half of 186.7, so y comes out close to
    // 0.5 but not equal to it.
    EXPECT_DOUBLE_EQ(w.controller().points().get()[0], 0.5);

    // With the prompt picture the confirm button sends the taps.
    captcha.load({png(300, 400), png(100, 36)});
    EXPECT_TRUE(w.controller().points().get().isEmpty());
    auto* confirm = w.findChild<QToolButton*>(QStringLiteral("choose_confirm"));
    EXPECT_TRUE(confirm->isVisibleTo(&w));
    // The new picture is 300 by 400, so at 280 wide it is 280 * 400 / 300, about 373.3 high. The
    // tap gives 70 / 280 = 0.25 and 70 / 373.3 = 0.1875. The image area found for the first
    // challenge is used again, so the widget has to keep it across loads.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(70, 70));
    confirm->click();
    EXPECT_EQ(captcha.answers, QStringList({"0.25,0.1875"}));

    // Before a picture is decoded, taps use a square of W by W.
    captcha.load({QByteArray("not a picture")});
    // The size of the earlier picture must not linger, or taps would be measured against something
    // no longer shown.
    EXPECT_EQ(w.tapSize(), QSizeF(280, 280));
    // A picture claiming an absurd side is not decoded at all.
    captcha.load({png(17000, 10)});
    // Had it been decoded, the height would be 280 * 10 / 17000, less than one pixel, instead of
    // the square.
    EXPECT_EQ(w.tapSize(), QSizeF(280, 280));
}

TEST_F(CaptchaTest, TheSlideScalesThePieceAndAnswersInServerPixels) {
    struct Case {
        const char* name;
        Json meta;
        double view;
        double scale, block, hit, maxLeft;
    };
    // The scale is the view width over bgWidth, with 300 standing in when bgWidth is missing, not
    // a number or not usable. The piece is blockWidth times the scale, the grab area is the piece
    // but at least 48, and maxLeft is the view less the piece. At 240 wide without meta: 240 / 300
    // = 0.8, 50 * 0.8 = 40, so 48 and 240 - 40 = 200. In the last row the scale is still finite,
    // so it stays, and only the piece falls back to 50.
    const Case cases[] = {
        {"no meta, 300 wide", Json::object(), 300, 1, 50, 50, 250},
        {"600 picture, 100 piece, shown 300", Json{{"bgWidth", 600}, {"blockWidth", 100}}, 300, 0.5, 50, 50, 250},
        {"no meta, 240 wide", Json::object(), 240, 0.8, 40, 48, 200},
        {"bgWidth as text", Json{{"bgWidth", "600"}}, 300, 1, 50, 50, 250},
        {"bgWidth zero", Json{{"bgWidth", 0}}, 300, 1, 50, 50, 250},
        // Widths whose scale or piece overflow a double fall back; the piece stays in the track.
        {"bgWidth too small for a scale", Json{{"bgWidth", 1e-320}}, 300, 1, 50, 50, 250},
        {"blockWidth too wide at that scale", Json{{"bgWidth", 1e-300}, {"blockWidth", 1e308}}, 300, 300 / 1e-300, 50,
         50, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captcha.load({}, c.meta);
        SlideController s(captcha);
        // The scale, and with it the other three values, is derived from this width, so it has to
        // be set before they are read.
        s.setViewWidth(c.view);
        EXPECT_DOUBLE_EQ(s.scale(), c.scale);
        EXPECT_DOUBLE_EQ(s.blockWidth(), c.block);
        EXPECT_DOUBLE_EQ(s.hitWidth(), c.hit);
        EXPECT_DOUBLE_EQ(s.maxLeft(), c.maxLeft);
    }

    // The 600-pixel picture shown 300 wide: a release at 125 sends 250.0.
    captcha.load({}, Json{{"bgWidth", 600}, {"blockWidth", 100}});
    SlideController s(captcha);
    s.setViewWidth(300);
    // The scale is 300 / 600 = 0.5, so 125 on the screen is 125 / 0.5 = 250 in the picture's own
    // pixels. The release sends that and puts the piece back to the start.
    s.onHorizontalDragUpdate(125);
    s.onHorizontalDragEnd();
    EXPECT_EQ(captcha.answers.last(), QStringLiteral("250.0"));
    EXPECT_EQ(s.left().get(), 0.0);
    // Past either end the piece is pinned.
    s.onHorizontalDragUpdate(-30);
    EXPECT_EQ(s.left().get(), 0.0);
    s.onHorizontalDragUpdate(1000);
    EXPECT_EQ(s.left().get(), 250.0);
    // A narrow track keeps the 48-point grab area centred on the piece except at the ends.
    captcha.load({});
    SlideController narrow(captcha);
    narrow.setViewWidth(240);
    // The piece is 40 wide and the grab area 48. At 0 the centre is 20 and 20 - 24 = -4 is held at
    // 0. At 100 the centre is 120, which gives 96. At the far end the piece stops at 200, and 220
    // - 24 = 196 is held at 240 - 48 = 192.
    EXPECT_EQ(narrow.hitLeft(), 0.0);
    narrow.onHorizontalDragUpdate(100);
    EXPECT_EQ(narrow.hitLeft(), 96.0);
    narrow.onHorizontalDragUpdate(1000);
    EXPECT_EQ(narrow.hitLeft(), 192.0);
}

TEST_F(CaptchaTest, TheSlideWidgetAnswersADragAndNotATap) {
    captcha.load({png(600, 480), png(100, 480)}, Json{{"bgWidth", 600}, {"blockWidth", 100}});
    SlideWidget w(captcha);
    w.resize(300, 400);
    w.show();
    QApplication::processEvents();
    auto* grab = w.findChild<QWidget*>(QStringLiteral("slide_handle_hit"));
    auto* piece = w.findChild<QWidget*>(QStringLiteral("slide_block"));
    ASSERT_TRUE(grab && piece);
    // 100 * 300 / 600: the piece shrinks with the picture, so that it still fits its gap.
    EXPECT_EQ(piece->width(), 50);

    // Press and release without a move between them. Answering here would spend the challenge on a
    // touch that was not a slide.
    QTest::mouseClick(grab, Qt::LeftButton, {}, QPoint(25, 24));  // a tap: nothing sent
    EXPECT_TRUE(captcha.answers.isEmpty());

    QTest::mousePress(grab, Qt::LeftButton, {}, QPoint(25, 24));
    QTest::mouseMove(grab, QPoint(150, 24));
    EXPECT_EQ(piece->x(), 125);
    // The points are local to the grab area, which has moved 125 along with the piece. Its own 25
    // is therefore where the pointer already is, 150 in the old coordinates, and not a drag back
    // to the start.
    QTest::mouseRelease(grab, Qt::LeftButton, {}, QPoint(25, 24));
    EXPECT_EQ(captcha.answers, QStringList({"250.0"}));
    EXPECT_EQ(piece->x(), 0);
}

// ---- the account fields

class AccountFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override { Registry::instance().clear(); }

    // An empty result stands for a field without an error label as well as for one whose label is
    // hidden. isHidden() asks about the label itself, so the answer does not depend on the window
    // being shown.
    static QString errorOf(QWidget* w) {
        auto* e = w->findChild<QLabel*>(QStringLiteral("app_text_field_error"));
        return e && !e->isHidden() ? e->text() : QString();
    }
    // Sends key events instead of calling setText(), so the text goes through the edit's input
    // rules and the checks made while typing.
    static void type(AppTextField* f, const QString& text) {
        f->lineEdit()->clear();
        QTest::keyClicks(f->lineEdit(), text);
    }

    QTemporaryDir m_dir;
};

TEST_F(AccountFieldTest, TheUserNameFieldDetectsTheKindAndValidatesAsTyped) {
    struct Case {
        const char* name;
        UserNameType mustType;
        bool landline;
        const char* telCode;
        const char* text;
        const char* type;
        const char* error;
        const char* account;  // after a pass
    };
    // The kind is recognised apart from the verdict: "ab" counts as a user name although it is too
    // short, and the bare number as a phone although its country code is missing. With +60 the
    // account becomes the code followed by the digits. In the last row the phone kind is demanded,
    // so the error names the phone number even though the detected type is "none".
    const Case cases[] = {
        {"user name", UserNameType::none, false, "", "ab_1", "username", "", "ab_1"},
        {"too short a user name", UserNameType::none, false, "", "ab", "username", "wrong_format [username]", ""},
        {"e-mail", UserNameType::none, false, "", "me@mail.example.com", "email", "", "me@mail.example.com"},
        {"two at signs", UserNameType::none, false, "", "@@", "none", "wrong_format", ""},
        {"phone without a code", UserNameType::none, false, "", "0123456789", "phone", "required [country_region]", ""},
        {"phone with +60", UserNameType::none, false, "+60", "123456789", "phone", "", "+60123456789"},
        {"landline without a code", UserNameType::phone, true, "", "03-1234 5678", "none", "wrong_format [phone_number]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserNameController::Options o;
        o.mustType = c.mustType;
        o.landline = c.landline;
        o.telCode = QString::fromLatin1(c.telCode);
        UserNameController ctl(nullptr, nullptr, o);
        UserNameWidget w(ctl);
        w.show();
        type(w.field(), QString::fromLatin1(c.text));
        EXPECT_EQ(ctl.type().get(), QString::fromLatin1(c.type));
        EXPECT_EQ(errorOf(&w), QString::fromLatin1(c.error));
        // Tests the first character, so rows with an empty account skip the check; after a failed
        // validation userName() is not looked at.
        if (*c.account) EXPECT_EQ(ctl.userName().get(), QString::fromLatin1(c.account));
        // Compared with shownKind() and not with the detected type, since a demanded kind can show
        // the country button while type() says "none".
        EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("user_name_input_tel"))->isVisibleTo(&w),
                  w.shownKind() == UserNameType::phone);
    }

    {
        // The missing code's error goes once a code is picked, with no form around the field.
        auto* picker = new test::FakeCountryPicker;
        // The registry takes ownership on the next line; this raw pointer and the one in
        // kitPorts() only borrow the picker.
        picker->pickIso = QStringLiteral("MY");
        kitPorts().countryPicker = Registry::instance().put<CountryPicker>(std::unique_ptr<CountryPicker>(picker));
        UserNameController ctl(nullptr, nullptr, UserNameController::Options{});
        UserNameWidget w(ctl);
        w.show();
        type(w.field(), QStringLiteral("123456789"));
        EXPECT_EQ(errorOf(&w), QStringLiteral("required [country_region]"));
        // Nothing is typed after the choice, so the error can only go if the field checks itself
        // again when the code changes.
        test::await(ctl.onChooseCountry());
        EXPECT_EQ(ctl.telCode().get(), QStringLiteral("+60"));
        EXPECT_EQ(errorOf(&w), QString());
        // The borrowed pointer is cleared before the registry destroys the picker, so the port
        // does not point at a deleted object.
        kitPorts().countryPicker = nullptr;
        Registry::instance().remove<CountryPicker>({}, true);
    }

    // A page that validates itself: its error shows and the field never validates.
    UserNameController ctl(nullptr, nullptr, UserNameController::Options{});
    UserNameWidgetArgs a;
    a.selfValidate = false;
    a.errorText = QStringLiteral("taken");
    a.errorKey = QStringLiteral("name_error");
    a.fieldKey = QStringLiteral("account");
    UserNameWidget w(ctl, a);
    w.show();
    // The same text gives "wrong_format" in the table above. Here the page's "taken" has to stay,
    // which shows that the field's own check is off.
    type(w.field(), QStringLiteral("@@"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("name_error"))->text(), QStringLiteral("taken"));
    // The child names are built from fieldKey: "account" gives "account_tel" where the default
    // gives "user_name_input_tel". Tests that look widgets up by name depend on this.
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("account_tel")));
    // Clearing empties the text and forgets the kind.
    w.findChild<QToolButton*>(QStringLiteral("app_text_field_clear"))->click();
    EXPECT_EQ(ctl.text().value(), QString());
    EXPECT_EQ(ctl.type().get(), QStringLiteral("none"));
}

TEST_F(AccountFieldTest, ThePasswordFieldHidesLimitsAndChecksTheRules) {
    // Holds the text of the first field. pwd edits it and confirm compares with it, so both need
    // it to outlive them.
    TextController first;
    PasswordController pwd(&first);
    PasswordController confirm(nullptr, nullptr, &first);
    PasswordWidget a(pwd);
    PasswordWidgetArgs ca;
    ca.fieldKey = QStringLiteral("confirm_input");
    PasswordWidget b(confirm, ca);
    a.show();
    b.show();
    EXPECT_EQ(a.field()->lineEdit()->echoMode(), QLineEdit::Password);
    a.toggle()->click();
    EXPECT_EQ(a.field()->lineEdit()->echoMode(), QLineEdit::Normal);
    // The name tells what the next click will do, so with the text visible it is "password_hide".
    EXPECT_EQ(a.toggle()->accessibleName(), QStringLiteral("password_hide"));

    type(a.field(), QStringLiteral("abc"));
    EXPECT_EQ(errorOf(&a), QStringLiteral("contain_uppercase"));
    type(a.field(), QStringLiteral("Abcdef1!"));
    EXPECT_EQ(errorOf(&a), QString());
    type(b.field(), QStringLiteral("Abcdef1?"));
    // "Abcdef1?" meets all the password rules and differs from "Abcdef1!" in its last character,
    // so the mismatch is the one thing left to report.
    EXPECT_EQ(errorOf(&b), QStringLiteral("newWithConfirmErr"));
    type(b.field(), QStringLiteral("abc"));
    // The rules come before the comparison: "abc" differs from the first field as well, yet the
    // missing capital is what is reported.
    EXPECT_EQ(errorOf(&b), QStringLiteral("contain_uppercase"));
    type(a.field(), QString(40, QLatin1Char('A')));
    EXPECT_EQ(pwd.text().value().size(), 32);

    // The page's lock notice takes the error's place.
    PasswordController locked;
    PasswordWidgetArgs la;
    la.errorText = QStringLiteral("wrong");
    // Made without a parent. The widget adopts it, as the lookup among its children below shows,
    // and then deletes it.
    la.lockedWait = new QLabel(QStringLiteral("wait 5 min"));
    la.lockedWait->setObjectName(QStringLiteral("locked_wait"));
    PasswordWidget l(locked, la);
    l.show();
    // errorText is set to "wrong" but gives way to the notice; the two are not shown together.
    EXPECT_EQ(errorOf(&l), QString());
    EXPECT_TRUE(l.findChild<QLabel*>(QStringLiteral("locked_wait"))->isVisible());
}

TEST_F(AccountFieldTest, TheAgreementHoldsTheFormUntilTickedAndLinksOpenWithoutTicking) {
    // The shipped English texts: the words wrap as a user sees them.
    test::EnglishPack english;
    Registry::instance().bind<Translator>(&english);
    // Runs before english is destroyed, as it was declared after it, so the registry is not left
    // with the address of a dead local. The page and its widgets are declared later still and go
    // while the translator is bound.
    const auto unbind = qScopeGuard([] { Registry::instance().bind<Translator>(nullptr); });
    BaseController page;
    Rx<bool> accepted(false);
    QList<QUrl> opened;
    AgreementWidgetArgs args;
    // Takes the place of opening a browser and records the address, so the test can look at it.
    args.openUrl = [&](const QUrl& u) { opened << u; };
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    auto* agreement = new AgreementWidget(accepted, args);
    col->addWidget(new AuthFieldBox(new QLabel(QStringLiteral("field"))));
    col->addWidget(agreement);
    FormScope form(&page, content);
    form.show();
    QApplication::processEvents();

    // One paragraph: the first link starts on the first line, after the plain words.
    auto* read = agreement->findChild<QLabel*>(QStringLiteral("agreement_read"));
    auto* firstLink = agreement->findChild<QLabel*>(QStringLiteral("agreement_user_agreement"));
    EXPECT_EQ(firstLink->y(), read->y());
    EXPECT_GT(firstLink->x(), read->x());
    // The links are listed as running text: a comma follows a link's last word, never a gap.
    QStringList words;
    for (QLabel* l : agreement->findChildren<QLabel*>()) words << l->text();
    // Labels are wrapped separately. A comma in a label of its own could start a line or stand off
    // from the link, so it has to be part of the link's last word.
    EXPECT_EQ(words.filter(QRegularExpression(QStringLiteral("^\\s*,"))), QStringList()) << words.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(words.filter(QStringLiteral("],")).size(), 2) << words.join(QLatin1Char('|')).toStdString();

    EXPECT_FALSE(page.validateForm());
    EXPECT_TRUE(agreement->showsError());
    auto* check = agreement->findChild<QCheckBox*>(QStringLiteral("agreement_check"));
    // The tick clears the error at once, before the page validates the form again.
    check->click();
    EXPECT_TRUE(accepted.get());
    EXPECT_FALSE(agreement->showsError());
    EXPECT_TRUE(page.validateForm());

    // Gives the links a known base address. The override is global, so it is taken back at the end
    // of the test.
    Constants::overrideServer(QUrl(QStringLiteral("http://127.0.0.1:8123")));
    QTest::mouseClick(agreement->findChild<QLabel*>(QStringLiteral("agreement_privacy_policy")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("http"));
    EXPECT_TRUE(opened[0].path().contains(QStringLiteral("/api/v1/protocol/privacy"))) << opened[0].toString().toStdString();
    // Opening a link must not count as a click on the sentence, or reading the policy would untick
    // the box.
    EXPECT_TRUE(accepted.get());
    // The plain words act as part of the check box: this click takes the tick back, and the error
    // appears without another validation.
    QTest::mouseClick(agreement->findChild<QLabel*>(QStringLiteral("agreement_login_used")), Qt::LeftButton);
    EXPECT_FALSE(accepted.get());
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(agreement->showsError());
    Constants::overrideServer({});
}

// Keys for texts under a language code: the layout follows the code alone.
class KeysIn : public Translator {
public:
    explicit KeysIn(QString code) : m_code(std::move(code)) {}
    QString languageCode() const override { return m_code; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }

private:
    QString m_code;
};

TEST_F(AccountFieldTest, TheAgreementsListLeavesTheLanguagesOwnSpaceAfterEachMark) {
    const struct {
        const char* code;
        bool spaced;  // a space's width after the list's mark
    } cases[] = {{"en_US", true}, {"zh_CN", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Declared before the guard that unbinds it, so each pass takes the old language out of
        // the registry before it goes.
        KeysIn lang{QString::fromLatin1(c.code)};
        Registry::instance().bind<Translator>(&lang);
        const auto unbind = qScopeGuard([] { Registry::instance().bind<Translator>(nullptr); });
        Rx<bool> accepted(false);
        AgreementWidgetArgs args;
        // Wide enough for both links on one line. If the second link wrapped, its x would say
        // nothing about the gap after the mark.
        args.width = 1000;  // one line
        AgreementWidget agreement(accepted, args);
        agreement.show();
        QApplication::processEvents();
        const auto* first = agreement.findChild<QLabel*>(QStringLiteral("agreement_user_agreement"));
        const auto* second = agreement.findChild<QLabel*>(QStringLiteral("agreement_privacy_policy"));
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(first->text().endsWith(listMark())) << first->text().toStdString();
        ASSERT_EQ(second->y(), first->y());
        // Measured in the link's own font, since the width of a space differs from font to font.
        const int space = QFontMetrics(first->font()).horizontalAdvance(QLatin1Char(' '));
        EXPECT_EQ(second->x() - (first->x() + first->width()), c.spaced ? space : 0);
    }
}

class FakeTotpSetup : public TotpSetup {
public:
    // Filled before a widget is built on it, so the cards find their address and secret at once.
    // The actions only leave a word in calls, in the order they were run.
    FakeTotpSetup() {
        TotpInfo info;
        info.secret = QStringLiteral("JBFHX9CSUMMI2IFV");
        info.url = QStringLiteral("otpauth://totp/a?secret=JBFHX9CSUMMI2IFV");
        m_info.set(info);
    }
    const Rx<TotpInfo>& info() const override { return m_info; }
    void addLocalTwoFa() override { calls << QStringLiteral("add"); }
    void copySecret() override { calls << QStringLiteral("copy"); }
    void openDownload() override { calls << QStringLiteral("download"); }
    QStringList calls;
    Rx<TotpInfo> m_info;
};

TEST_F(AccountFieldTest, TheAuthenticatorCardsPageAndRunTheirActions) {
    FakeTotpSetup setup;
    TotpWidget w(setup);
    w.show();
    auto* prev = w.findChild<QToolButton*>(QStringLiteral("totp_prev"));
    auto* next = w.findChild<QToolButton*>(QStringLiteral("totp_next"));
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("totp_page_0")), Qt::LeftButton);
    EXPECT_EQ(setup.calls, QStringList({"add"}));

    // A sideways drag to the left shows the next card.
    auto* pages = w.findChild<QWidget*>(QStringLiteral("totp_page_0"));
    // Moves 100 to the left between press and release. It begins on the same card as the tap
    // above, which would run "add", so calls staying at one shows that a drag is not taken for a
    // tap.
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(w.page().get(), 1);
    EXPECT_EQ(setup.calls.size(), 1);
    next->click();
    EXPECT_EQ(w.page().get(), 2);
    auto* qr = w.findChild<AppQrImage*>(QStringLiteral("totp_qr"));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->data(), setup.info().get().url);
    next->click();
    EXPECT_EQ(w.page().get(), 3);
    // The cards are numbered 0 to 3, so next stops here just as prev was disabled on the first
    // one.
    EXPECT_FALSE(next->isEnabled());
    // Shown in groups of four for reading: 16 characters make four groups. The spaces belong to
    // the label alone; setup.info() holds the secret without them.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("totp_secret"))->text(), QStringLiteral("JBSW Y3DP EHPK 3PXP"));
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("totp_page_3")), Qt::LeftButton);
    EXPECT_EQ(setup.calls.last(), QStringLiteral("copy"));
    prev->click();
    EXPECT_EQ(w.page().get(), 2);
}

// ---- the authenticator code input

// Saved accounts by name and sn; each lookup waits until the test releases it.
class HeldCodes : public QObject, public AuthenticatorCodes {
public:
    struct Saved {
        QString account, sn, name;
        bool broken = false;
    };
    QList<Saved> saved;
    QList<QPointer<Waker>> pending;
    QList<std::pair<QString, QString>> asked;

    // The arguments are taken by value because the coroutine sleeps between asking and answering;
    // references could point at strings that are gone by then. saved is read after the wait, so an
    // answer reflects the list at the time of release.
    QCoro::Task<std::optional<KitTotpAccount>> find(QString account, QString sn) override {
        asked.append({account, sn});
        QPointer<Waker> waker = new Waker(this);
        pending.append(waker);
        auto next = waker->next();
        co_await next;
        for (const Saved& s : saved) {
            // Either saved field may match either argument, but empty saved fields are left out.
            // Otherwise an account stored without an sn would match any question whose sn is
            // empty, and "alice" would be found for everyone.
            const bool hit = (!s.account.isEmpty() && (s.account == account || s.account == sn)) ||
                             (!s.sn.isEmpty() && (s.sn == account || s.sn == sn));
            if (!hit) continue;
            KitTotpAccount a;
            a.displayName = s.name;
            const bool broken = s.broken;
            // Captures the flag by value: the function lives on in the returned account after this
            // coroutine has ended.
            a.codeAt = [broken](qint64 nowMs) -> std::optional<QString> {
                if (broken) return std::nullopt;
                // Six digits that change every 30 seconds. At 1700000020000 ms the step is
                // 56666667, its remainder by 900000 is 866667, and the code is 966667. Adding
                // 100000 keeps the result between 100000 and 999999, so it does not need leading
                // zeros.
                return QString::number(100000 + nowMs / 30000 % 900000);
            };
            co_return a;
        }
        co_return std::nullopt;
    }
    void releaseAll() {
        // The list is emptied before anyone is woken, since a resumed lookup may lead to a new
        // question that appends to pending. Such a question waits for the next release and does
        // not disturb this loop.
        for (auto& w : std::exchange(pending, {})) {
            if (w) w->notify();
        }
        QApplication::processEvents();
    }
};

class CountingClipboard : public SecureClipboard {
public:
    // Notes the text and leaves the system's clipboard and the time limits alone, so a test can
    // check that exactly one copy was made.
    void copy(const QString& text, std::optional<qint64>, std::optional<qint64>) override { copied << text; }
    void clearIfHolds(const QString&) override {}
    QStringList copied;
};

class TotpCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        auto& reg = Registry::instance();
        reg.put(std::make_unique<Themes>(), {}, true);
        // The registry owns the fakes; these pointers and the ones in kitPorts() borrow them until
        // clear().
        codes = static_cast<HeldCodes*>(reg.put<AuthenticatorCodes>(std::make_unique<HeldCodes>(), {}, true));
        clipboard =
            static_cast<CountingClipboard*>(reg.put<SecureClipboard>(std::make_unique<CountingClipboard>(), {}, true));
        kitPorts().authenticatorCodes = codes;
        kitPorts().clipboard = clipboard;
        m_time.clock.setWall(1'700'000'020'000);  // 10 s into a 30-second step
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 500);
        m_host = new OverlayHost(m_window.get());
        VerifyCodeOptions o;
        o.time = m_time.source();
        m_controller = new VerifyCodeController(nullptr, nullptr, o, m_window.get());
    }
    // The window takes the controller, the field and any open panel with it. They have to go
    // before clear() destroys the lookup and the clipboard they use.
    void TearDown() override {
        m_window.reset();
        QApplication::processEvents();
        Registry::instance().clear();
    }
    TotpCodeWidget* build(const QString& account, const QString& sn) {
        TotpCodeWidgetArgs a;
        a.account = account;
        a.sn = sn;
        a.label = QStringLiteral("Authenticator code");
        a.host = m_host;
        a.time = m_time.source();
        auto* w = new TotpCodeWidget(*m_controller, a, m_window.get());
        w->move(0, 0);
        w->show();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QApplication::processEvents();
        // Whatever the activation asked is dropped: each test starts unfocused.
        focusOut(w);
        // Answers the lookups that showing the window may have started. The focus is already lost,
        // so they end without a panel and pending is empty for the test.
        codes->releaseAll();
        codes->asked.clear();
        return w;
    }
    static QLineEdit* edit(TotpCodeWidget* w) { return w->codeField()->field()->lineEdit(); }
    // Focus changes are told to the field directly: the platform's own
    // activation may or may not give it the focus.
    static void focusIn(TotpCodeWidget* w) {
        // sendEvent() delivers at once, so the lookup has been asked by the time this returns.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(edit(w), &in);
    }
    static void focusOut(TotpCodeWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(w), &out);
    }
    QList<QWidget*> panels() const {
        QList<QWidget*> out;
        // Counts visible panels only, so one that is closing but not yet deleted does not look
        // like a second.
        for (QWidget* p : m_window->findChildren<QWidget*>(QStringLiteral("totp_code_panel"))) {
            if (p->isVisible()) out << p;
        }
        return out;
    }
    // Drops the spaces that group the digits on the screen, so the result can be compared with
    // codeAt().
    static QString shownCode(QWidget* panel) {
        auto* v = panel->findChild<QLabel*>(QStringLiteral("app_code_value"));
        return v ? v->text().remove(QLatin1Char(' ')) : QString();
    }
    // The same formula as in HeldCodes::find(); the two have to change together.
    QString codeAt(qint64 ms) const { return QString::number(100000 + ms / 30000 % 900000); }

    QTemporaryDir m_dir;
    HeldCodes* codes = nullptr;
    CountingClipboard* clipboard = nullptr;
    test::ManualTime m_time;
    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    VerifyCodeController* m_controller = nullptr;
};

TEST_F(TotpCodeTest, APanelShowsOnlyForASavedAccountWhileTheFieldHasTheFocus) {
    struct Case {
        const char* name;
        QString account, sn;
        bool focusedAtAnswer;
        bool panel;
    };
    codes->saved = {{QStringLiteral("alice"), QStringLiteral("ZK002"), QStringLiteral("Zem Ko (alice)")}};
    const Case cases[] = {
        {"no saved account", QStringLiteral("bob"), QStringLiteral("ZK009"), true, false},
        {"found by its name", QStringLiteral("alice"), QString(), true, true},
        {"found by its sn, no name given", QString(), QStringLiteral("ZK002"), true, true},
        {"focus lost before the answer", QStringLiteral("alice"), QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = build(c.account, c.sn);
        focusIn(w);
        // One gain of focus asks once. The lookup is held, which gives the last case the time to
        // lose the focus before the answer.
        ASSERT_EQ(codes->pending.size(), 1);
        EXPECT_EQ(codes->asked.last(), std::make_pair(c.account, c.sn));
        if (!c.focusedAtAnswer) focusOut(w);
        codes->releaseAll();
        ASSERT_EQ(panels().size(), c.panel ? 1 : 0);
        if (c.panel) {
            QWidget* panel = panels().first();
            EXPECT_EQ(shownCode(panel), codeAt(m_time.clock.nowMs()));
            // Floats 12 points off the host's sides and bottom.
            EXPECT_EQ(panel->x(), 12);
            EXPECT_EQ(panel->width(), m_window->width() - 24);
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a window
            // 500 high the panel ends at 487, with 12 free rows below it. The width is 600 - 24 =
            // 576.
            EXPECT_EQ(panel->geometry().bottom(), m_window->height() - 1 - 12);
            focusOut(w);
            QApplication::processEvents();
            EXPECT_TRUE(panels().isEmpty());
        }
        // The window is shared by all cases, so the old field has to go or it would stand beside
        // the next one.
        delete w;
        QApplication::processEvents();
        codes->asked.clear();
    }
}

TEST_F(TotpCodeTest, QuickFocusChangesNeverStackTwoPanels) {
    codes->saved = {{QStringLiteral("alice"), QString(), QStringLiteral("alice")}};
    auto* w = build(QStringLiteral("alice"), QString());
    focusIn(w);
    focusOut(w);
    focusIn(w);
    QFocusEvent again(QEvent::FocusIn, Qt::OtherFocusReason);  // a second gain without a loss
    QApplication::sendEvent(edit(w), &again);
    // The answers to all gains above arrive together here. Whatever number of lookups was asked,
    // they may open just one panel.
    codes->releaseAll();
    EXPECT_EQ(panels().size(), 1);
    // A later gain while the panel is up asks nothing new.
    QApplication::sendEvent(edit(w), &again);
    codes->releaseAll();
    EXPECT_EQ(panels().size(), 1);
}

TEST_F(TotpCodeTest, CopyingFillsTheFieldClosesThePanelAndKeepsTheFocus) {
    codes->saved = {{QStringLiteral("alice"), QString(), QStringLiteral("alice")}};
    auto* w = build(QStringLiteral("alice"), QString());
    focusIn(w);
    // Taken before the panel opens. Where the platform gave the field no real focus there is none
    // to keep, and the last check is skipped.
    const bool realFocus = edit(w)->hasFocus();
    codes->releaseAll();
    ASSERT_EQ(panels().size(), 1);
    auto* display = panels().first()->findChild<AppCodeDisplay*>(QStringLiteral("app_code_display"));
    ASSERT_NE(display, nullptr);
    QTest::mouseClick(display, Qt::LeftButton, {}, display->rect().center());
    QApplication::processEvents();
    // The clock has not moved since the panel opened, so the code shown, copied and filled in must
    // all be 966667.
    const QString expected = codeAt(m_time.clock.nowMs());
    EXPECT_EQ(clipboard->copied, QStringList{expected});
    EXPECT_EQ(edit(w)->text(), expected);
    EXPECT_TRUE(panels().isEmpty());
    if (realFocus) {
        EXPECT_TRUE(edit(w)->hasFocus());
    }
}

TEST_F(TotpCodeTest, TheNextStepBringsTheNextCodeAndABrokenSecretThePlaceholder) {
    codes->saved = {{QStringLiteral("alice"), QString(), QStringLiteral("alice")},
                    {QStringLiteral("bad"), QString(), QStringLiteral("bad"), true}};
    auto* w = build(QStringLiteral("alice"), QString());
    focusIn(w);
    codes->releaseAll();
    ASSERT_EQ(panels().size(), 1);
    QWidget* panel = panels().first();
    const QString first = shownCode(panel);
    // 10 + 20 seconds reach the boundary exactly. The step number goes from 56666667 to 56666668
    // and the code from 966667 to 966668, with a full 30 seconds left.
    m_time.advance(20'000);  // the step ends
    QApplication::processEvents();
    EXPECT_NE(shownCode(panel), first);
    EXPECT_EQ(shownCode(panel), codeAt(m_time.clock.nowMs()));
    auto* display = panel->findChild<AppCodeDisplay*>(QStringLiteral("app_code_display"));
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->isExpired());
    EXPECT_EQ(display->remainingMs(), 30'000);
    // Removes the first field and its panel, so the one panel counted below belongs to the broken
    // account.
    delete w;
    QApplication::processEvents();

    auto* bad = build(QStringLiteral("bad"), QString());
    focusIn(bad);
    codes->releaseAll();
    ASSERT_EQ(panels().size(), 1);
    auto* broken = panels().first()->findChild<AppCodeDisplay*>(QStringLiteral("app_code_display"));
    EXPECT_EQ(broken->args().code, TotpSnackContent::kPlaceholder);
    // The placeholder is not a code: copying it must reach neither the clipboard nor the field.
    // The panel stays open too, unlike after a real copy.
    broken->copy();
    EXPECT_TRUE(clipboard->copied.isEmpty());
    EXPECT_TRUE(edit(bad)->text().isEmpty());
    EXPECT_EQ(panels().size(), 1);
}

}  // namespace
}  // namespace zk
