/*
 * Drives the lock screen from its geometry up to the finished dialog. The GestureController tests
 * are plain TESTs that call the drawing logic directly, while UnlockUiTest builds real widgets in
 * a 480x820 window and feeds them mouse, key and click events. A view or widget is built on a
 * controller from openController, whose request decides between creating and checking a secret.
 * Results are read back from shared fakes such as lock, session and bio. Much of the work finishes
 * on later event loop turns, so tests spin until a condition holds before they go on.
 */
#include "../screen_unlock_fakes.h"
#include "support/snackbar_recorder.h"

#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/translator.h"
#include "features/account/screen_unlock/ui/gesture_widget.h"
#include "features/account/screen_unlock/ui/mixed_pass_widget.h"
#include "features/account/screen_unlock/ui/unlock_view.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace zk::screen_unlock_test {
namespace {

using test::await;

// English texts of the lock screen, so the rendered pictures read as they will.
class EnglishTexts : public Translator {
public:
    // Fixed to the language of the table below, whatever locale the machine running the tests has.
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // Built on the first call and shared by later ones. Only the keys needed for the pictures
        // are listed.
        static const QMap<QString, QString> texts{
            {"title", "Zem Ko"},
            {"gesture_pattern", "Unlock pattern"},
            {"mixed_password", "Password"},
            {"unlockPattPwd", "Draw your unlock pattern"},
            {"finishLetgo", "Release when finished"},
            {"drawNewPwd", "Draw a new unlock pattern"},
            {"drawReNewPwd", "Draw the pattern again to confirm"},
            {"unlockPattErr", "Wrong pattern. Try again."},
            {"app_lock_wipe", "Remove the app lock"},
            {"app_lock_password_new", "New password"},
            {"app_lock_password_again", "Repeat the password"},
            {"unlock_password", "App-lock password"},
            {"confirm_password", "Repeat the password"},
            {"drawingTrepaintips", "Draw again"},
            {"junction", "Connect at least six dots"},
            {"app_lock_password_enter", "Password"},
            {"confirm", "Confirm"},
            {"app_lock_fallback_notice",
             "Biometric unlock failed too often. Enter your secret; the server will then check your account once more."},
            {"app_lock_recheck_title", "Account check"},
            {"app_lock_no_fallback_title", "The app lock cannot be recovered"},
            {"app_lock_no_fallback_factor",
             "Your account has no verification method outside this device, so the server cannot confirm it is you."},
            {"app_lock_no_fallback_wipe_hint",
             "Removing the app lock deletes the accounts and data saved on this device."},
            {"app_lock_bio_title", "Biometric unlock"},
            {"app_lock_bio_step1_title", "Confirm it is you"},
            {"app_lock_bio_step1_desc", "Use your fingerprint to continue. Your secret is asked next."},
            {"app_lock_bio_retry", "Try again"},
        };
        Q_UNUSED(params);
        // An unlisted key comes back as itself, so a text missing from the table shows up in the
        // picture as its raw key instead of a blank.
        return texts.value(key, key);
    }
};

// Adds a themed window with an overlay host to the unlock fakes. The window owns the widget tree,
// and the raw pointers central and host are only valid while it lives.
class UnlockUiTest : public UnlockFixture {
protected:
    void SetUp() override {
        // The base runs first because the lines below already register objects in the Registry.
        UnlockFixture::SetUp();
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        // Palette, font and style sheet are set on the application before any widget exists, so
        // each widget is laid out with its final look from the start.
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
        window = std::make_unique<QWidget>();
        window->resize(480, 820);
        central = new QWidget(window.get());
        central->resize(480, 820);
        // Created as a child of central, so it goes away with the window; the Registry is only
        // given the pointer.
        host = new OverlayHost(central);
        Registry::instance().bind<OverlayHost>(host);
        window->show();
    }
    void TearDown() override {
        // Deletes the window first, and with it the host and any view still parented to central,
        // while the controllers and fakes of the base fixture still exist.
        window.reset();
        QApplication::processEvents();
        // The style sheet belongs to the whole application and would otherwise carry over into
        // tests that run later in the same process.
        qApp->setStyleSheet(QString());
        UnlockFixture::TearDown();
    }

    UnlockView* openView(UnlockController* c) {
        // The view is a child of central, yet callers may hold it in a unique_ptr: deleting a
        // child widget takes it off its parent, so the window does not delete it a second time.
        auto* view = new UnlockView(*c, central);
        view->resize(central->size());
        view->show();
        // Handles the show and layout events, so that callers find a view that has been laid out
        // and can be clicked.
        QApplication::processEvents();
        return view;
    }

    // Draws path with the left button held, from press to release. Positions are in the pad's own
    // coordinates, taken from the controller that serves the pad. The path must not be empty,
    // since its first and last dots are read.
    static void drag(QWidget* pad, const QList<int>& path, const GestureController& geometry) {
        auto send = [pad](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            // The event can live on the stack because sendEvent delivers it before returning.
            QMouseEvent e(type, pos, pad->mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(pad, &e);
        };
        send(QEvent::MouseButtonPress, geometry.centreOf(path.first()), Qt::LeftButton, Qt::LeftButton);
        // The offset (3, -4) keeps each point off the exact centre but well inside the dot's hit
        // area. The first dot is visited again here, which adds nothing because a dot is chosen
        // once.
        for (int i : path) send(QEvent::MouseMove, geometry.centreOf(i) + QPointF(3, -4), Qt::NoButton, Qt::LeftButton);
        // Qt reports the buttons still held after the event, so a release names the left button as
        // its cause and none as held.
        send(QEvent::MouseButtonRelease, geometry.centreOf(path.last()), Qt::LeftButton, Qt::NoButton);
    }

    // Returns void because ASSERT_FALSE leaves the function with a bare return. A caller that must
    // stop on such a failure has to check for it, as ASSERT_NO_FATAL_FAILURE does.
    void save(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(test::shotPath(QStringLiteral("unlock_") + name)));
    }

    Themes* themes = nullptr;
    HttpProvider m_http{HttpProvider::Collaborators{}};
    std::unique_ptr<QWidget> window;
    QWidget* central = nullptr;
    OverlayHost* host = nullptr;
};

TEST(GestureControllerTest, DotsSitOnTheGridAndAreChosenOnce) {
    GestureController c(350);
    // Dots are numbered row by row from 0, and each sits in the middle of a cell of 350 / 3. Dot 5
    // is column 2, row 1, so its centre is 5/6 and 3/6 of the side, about (291.7, 175).
    EXPECT_EQ(c.centreOf(0), QPointF(350.0 / 6, 350.0 / 6));
    EXPECT_EQ(c.centreOf(5), QPointF(5 * 350.0 / 6, 3 * 350.0 / 6));
    struct Case {
        QPointF p;
        // Empty where the point belongs to no dot.
        std::optional<int> dot;
    } cases[] = {
        {c.centreOf(0), 0}, {c.centreOf(0) + QPointF(27, -27), 0}, {c.centreOf(8) + QPointF(-27, 27), 8}, {c.centreOf(0) + QPointF(27.5, 0), std::nullopt},
        {{175, 175}, 4}, {{292, 292}, 8}, {{117, 117}, std::nullopt},
    };
    // The hit area is a square, not a circle: (27, -27) is about 38 away from the centre and still
    // hits, while (27.5, 0) is nearer and misses. (117, 117) lies in the gap between dots 0 and 4,
    // whose areas end near 85 and begin at 148.
    for (const auto& k : cases) EXPECT_EQ(c.hit(k.p), k.dot) << k.p.x() << "," << k.p.y();
    c.down(c.centreOf(0));
    // Staying on dot 1 and coming back to dot 0 add nothing, so the six dots touched leave the
    // path 0, 1, 4, 8 in the order of first touch.
    for (int i : {1, 1, 4, 0, 8}) c.move(c.centreOf(i));
    EXPECT_EQ(c.path(), (QList<int>{0, 1, 4, 8}));
    // The secret is the dot numbers written one after another; with nine dots each number is a
    // single digit.
    EXPECT_EQ(GestureController::secretOf(c.path()), QStringLiteral("0148"));
    const auto dots = c.dots();
    EXPECT_TRUE(dots[4].chosen);
    EXPECT_FALSE(dots[2].chosen);
}

TEST(GestureControllerTest, HintsFollowTheDrawingAndTheLooseEndSnapsToTheLastDot) {
    GestureController c(350, UnlockMode::verify);
    EXPECT_EQ(c.titleKey(), QStringLiteral("unlockPattPwd"));
    c.down(c.centreOf(0));
    EXPECT_EQ(c.titleKey(), QStringLiteral("junction"));
    const QList<int> rest{1, 2, 5, 8, 7};
    for (int k = 0; k < rest.size(); ++k) {
        // 20 to the right of the centre is still within the 27 that count as a hit.
        c.move(c.centreOf(rest[k]) + QPointF(20, 0));
        // "finishLetgo" from the sixth dot on, not before.
        EXPECT_EQ(c.titleKey(), k == 4 ? QStringLiteral("finishLetgo") : QStringLiteral("junction")) << k;
    }
    // Dot 2 is the nearest, centred at about (291.7, 58.3); 48 to the side is outside its area.
    c.move({340, 10});  // off every dot: the line follows, the path does not grow
    EXPECT_EQ(c.finger(), QPointF(340, 10));
    // The argument tells whether an attempt is already running. With false, a long enough drawing
    // is handed on for checking.
    const auto r = c.up(false);
    EXPECT_EQ(r.kind, GestureController::Release::Kind::verify);
    EXPECT_EQ(r.pattern, QStringLiteral("012587"));
    // The loose end jumps from (340, 10) back to dot 7, the last one chosen, so no line is left
    // hanging while the check runs.
    EXPECT_EQ(c.finger(), c.centreOf(7));
    EXPECT_EQ(c.path().size(), 6);  // stays on the pad while checked
    // A release while an attempt runs is ignored and stays on the pad.
    EXPECT_EQ(c.up(true).kind, GestureController::Release::Kind::none);
    EXPECT_EQ(c.path().size(), 6);
    // A failed check is what empties the pad; until then the drawing stays, even through a further
    // release.
    c.verifyFailed();
    EXPECT_EQ(c.titleKey(), QStringLiteral("drawingTrepaintips"));
    EXPECT_TRUE(c.path().isEmpty());
    // Nine dots at most, and five are refused.
    c.down(c.centreOf(0));
    for (int i = 0; i < 9; ++i) c.move(c.centreOf(i));
    EXPECT_EQ(c.path().size(), 9);
    // A new press starts over. If the nine dots were kept, the release below would be long enough;
    // with 0, 1, 2, 5, 8 it is one dot short and is refused.
    c.down(c.centreOf(0));
    for (int i : {1, 2, 5, 8}) c.move(c.centreOf(i));
    EXPECT_EQ(c.up(false).kind, GestureController::Release::Kind::none);
    EXPECT_EQ(c.titleKey(), QStringLiteral("junction"));
    EXPECT_TRUE(c.path().isEmpty());
}

TEST(GestureControllerTest, CreatingComparesEveryLaterDrawingWithTheFirst) {
    using Kind = GestureController::Release::Kind;
    // Both have six dots, the shortest drawing that is accepted, so a refusal in the steps below
    // comes from the comparison, except for the four dots of 0125.
    const QString a = QStringLiteral("012587"), b = QStringLiteral("036785");
    struct Step {
        QString drawing;  // "" : the repaint button
        Kind kind;
        const char* title;
        // The first drawing still remembered after this step, or "" when there is none.
        const char* first;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    } cases[] = {
        {"equal at once", {{a, Kind::none, "drawReNewPwd", "012587"}, {a, Kind::save, "finishLetgo", "012587"}}},
        {"third compared with the first",
         {{a, Kind::none, "drawReNewPwd", "012587"},
          {b, Kind::differs, "drawReNewPwd", "012587"},
          {b, Kind::differs, "drawReNewPwd", "012587"},
          {a, Kind::save, "finishLetgo", "012587"}}},
        {"too short keeps the first",
         {{a, Kind::none, "drawReNewPwd", "012587"},
          {QStringLiteral("0125"), Kind::none, "junction", "012587"},
          {a, Kind::save, "finishLetgo", "012587"}}},
        {"repaint discards the first",
         {{a, Kind::none, "drawReNewPwd", "012587"},
          {QString(), Kind::none, "drawNewPwd", ""},
          {b, Kind::none, "drawReNewPwd", "036785"},
          {b, Kind::save, "finishLetgo", "036785"}}},
    };
    // Each case gets its own controller, while the steps within a case share one. In the second
    // case b is drawn twice in a row and differs both times: had the refused drawing replaced the
    // first, the second b would have matched and been saved.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GestureController c(350, UnlockMode::create);
        EXPECT_EQ(c.titleKey(), QStringLiteral("drawNewPwd"));
        for (const Step& s : k.steps) {
            SCOPED_TRACE(s.drawing.toStdString());
            // A repaint step returns no release, so r keeps its default value, which must then be
            // Kind::none.
            GestureController::Release r;
            if (s.drawing.isEmpty()) {
                c.repaint();
            } else {
                c.down(c.centreOf(s.drawing[0].digitValue()));
                // Passes over the pressed dot once more; the path ignores the repeat, so the
                // pattern still equals the drawing.
                for (QChar d : s.drawing) c.move(c.centreOf(d.digitValue()));
                r = c.up(false);
            }
            EXPECT_EQ(r.kind, s.kind);
            if (s.kind == Kind::save) {
                EXPECT_EQ(r.pattern, s.drawing);
            }
            EXPECT_EQ(c.titleKey(), QString::fromLatin1(s.title));
            EXPECT_EQ(c.firstPattern(), QString::fromLatin1(s.first));
        }
    }
}

TEST_F(UnlockUiTest, PatternPadCreatesThenChecks) {
    QStringList toasts;
    // The recorder writes into the local list, which is emptied between the phases so that each
    // one is compared with its own toasts only.
    test::onToast([&](const QString& text, int) { toasts << text; });
    auto request = makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture);
    GestureWidget pad(350, *openController(request));
    pad.show();
    EXPECT_NE(pad.findChild<QPushButton*>(QStringLiteral("gesture_repaint")), nullptr);
    EXPECT_EQ(pad.findChild<QPushButton*>(QStringLiteral("gesture_wipe")), nullptr);  // not while creating
    // Seven dots, so this drawing passes the minimum of six.
    const QList<int> z{0, 1, 2, 4, 6, 7, 8};
    // Three dots are refused for their length before there is a first drawing to compare with, so
    // the next call still counts as the first.
    pad.finishPath({0, 1, 2});
    EXPECT_EQ(pad.controller().titleKey(), QStringLiteral("junction"));
    EXPECT_TRUE(pad.promptIsError());
    pad.finishPath(z);
    EXPECT_EQ(pad.controller().titleKey(), QStringLiteral("drawReNewPwd"));
    // Six dots are long enough, so this one is refused for differing from z and not for its
    // length. Only this refusal shows a toast; the short drawing just changes the prompt.
    pad.finishPath({0, 3, 6, 7, 8, 5});
    EXPECT_EQ(pad.controller().titleKey(), QStringLiteral("drawReNewPwd"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("drawDiff")});
    EXPECT_FALSE(lock->hasPin());
    pad.finishPath(z);  // compared with the first drawing, not the refused one
    // Saving finishes on a later turn of the event loop. The restore count keeps growing through
    // the test, so the check further down waits for 2.
    ASSERT_TRUE(test::spinUntil([&] { return session.restores == 1; }));
    EXPECT_TRUE(lock->hasPin());
    EXPECT_EQ(lock->unlockType(), UnlockType::gesture);
    // Once the secret is saved the same request turns from creating to checking.
    EXPECT_EQ(request->mode(), UnlockMode::verify);

    // Checking, with the pointer on the pad.
    lock->lock();
    auto check = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    // The controller of the first phase is taken out of the Registry before another is opened for
    // the new request.
    Registry::instance().remove<UnlockController>();
    GestureWidget verify(350, *openController(check));
    verify.show();
    QWidget* surface = verify.findChild<QWidget*>(QStringLiteral("gesture_pad"));
    ASSERT_NE(surface, nullptr);
    // The surface has the size given to the controller, so centreOf can be used directly as a
    // mouse position on it.
    EXPECT_EQ(surface->size(), QSize(350, 350));
    EXPECT_EQ(verify.controller().titleKey(), QStringLiteral("unlockPattPwd"));
    toasts.clear();
    // A valid length but the wrong dots, so it goes through as a real attempt and costs one try.
    drag(surface, {0, 3, 6, 7, 8, 5}, verify.controller());
    ASSERT_TRUE(test::spinUntil([&] { return verify.controller().titleKey() == QStringLiteral("drawingTrepaintips"); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("unlockPattErr")});
    EXPECT_TRUE(verify.controller().path().isEmpty());  // cleared for the next try
    // The count begins at 1, so one wrong drawing makes it 2.
    EXPECT_EQ(check->failCount(), 2);
    drag(surface, z, verify.controller());
    ASSERT_TRUE(test::spinUntil([&] { return session.restores == 2; }));
    EXPECT_TRUE(lock->isKeyOpen());
    EXPECT_NE(verify.findChild<QPushButton*>(QStringLiteral("gesture_wipe")), nullptr);
}

// The hint above the pad follows the finger on it, and the lift hands the drawing on.
TEST_F(UnlockUiTest, ThePromptFollowsTheFingerOnThePad) {
    auto request = makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture);
    GestureWidget pad(350, *openController(request));
    pad.show();
    QWidget* surface = pad.findChild<QWidget*>(QStringLiteral("gesture_pad"));
    ASSERT_NE(surface, nullptr);
    auto send = [&](QEvent::Type type, int dot, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF pos = pad.controller().centreOf(dot);
        QMouseEvent e(type, pos, surface->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    // Press and moves are sent one by one instead of through drag, because the prompt has to be
    // read while the button is still down.
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pad.promptText(), zk::tr(QStringLiteral("junction")));
    // Together with the pressed dot this makes five, one short of the minimum, so the prompt must
    // not change yet.
    for (int dot : {1, 2, 5, 4}) send(QEvent::MouseMove, dot, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(pad.promptText(), zk::tr(QStringLiteral("junction")));
    // Dot 3 is the sixth, and the prompt changes on the move itself, before the button is
    // released.
    send(QEvent::MouseMove, 3, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(pad.promptText(), zk::tr(QStringLiteral("finishLetgo")));
    EXPECT_EQ(pad.controller().path(), (QList<int>{0, 1, 2, 5, 4, 3}));
    send(QEvent::MouseButtonRelease, 3, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(pad.promptText(), zk::tr(QStringLiteral("drawReNewPwd")));
    EXPECT_EQ(pad.controller().firstPattern(), QStringLiteral("012543"));
}

TEST_F(UnlockUiTest, PasswordFormKeepsTheRulesAndChecks) {
    auto request = makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::password);
    MixedPassWidget form(*openController(request));
    auto* input = form.findChild<QLineEdit*>(QStringLiteral("mixed_pass_input"));
    auto* again = form.findChild<QLineEdit*>(QStringLiteral("mixed_pass_confirm"));
    ASSERT_TRUE(input && again);
    // Typed key by key to go through the field's length limit: of 40 characters 32 remain.
    QTest::keyClicks(input, QString(40, QLatin1Char('a')));
    EXPECT_EQ(input->text().size(), 32);
    EXPECT_EQ(input->echoMode(), QLineEdit::Password);
    struct Case {
        const char* password;
        const char* repeat;
        const char* error;
    } cases[] = {
        {"", "", "required"},
        {"abcdefg1!", "abcdefg1!", "contain_uppercase"},
        {"Abcdef1!~", "Abcdef1!!", "newWithConfirmErr"},
        {"Abcdef1~", "Abcdef1~", "contain_special"},
        {"Abcde1!", "Abcde1!", "contain_8_chars"},
    };
    // Each row breaks one thing and expects the matching error key. "Abcdef1~" shows that ~ does
    // not count as a special character, and "Abcde1!" has 7 characters where 8 are needed. The
    // third row differs only in the last character of the repeat.
    for (const auto& c : cases) {
        input->setText(QString::fromUtf8(c.password));
        again->setText(QString::fromUtf8(c.repeat));
        form.submit();
        EXPECT_EQ(form.errorText(), QString::fromUtf8(c.error)) << c.password;
    }
    // Checked after the whole table, so none of the refused submits may have stored anything.
    EXPECT_FALSE(lock->hasPin());
    // Exactly 8 characters with upper case, lower case, a digit and an accepted special character:
    // the shortest form that passes.
    input->setText(QStringLiteral("Abcdef1!"));
    again->setText(QStringLiteral("Abcdef1!"));
    form.submit();
    ASSERT_TRUE(test::spinUntil([&] { return session.restores == 1; }));
    EXPECT_EQ(lock->unlockType(), UnlockType::password);

    auto* eye = form.findChild<QToolButton*>(QStringLiteral("password_toggle"));
    ASSERT_NE(eye, nullptr);
    eye->click();
    EXPECT_EQ(input->echoMode(), QLineEdit::Normal);

    QStringList toasts;
    test::onToast([&](const QString& text, int) { toasts << text; });
    auto check = makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::password);
    Registry::instance().remove<UnlockController>();
    MixedPassWidget verify(*openController(check));
    // There is nothing to repeat when a saved password is checked, and the wipe button takes its
    // place as the way out.
    EXPECT_EQ(verify.findChild<QLineEdit*>(QStringLiteral("mixed_pass_confirm")), nullptr);
    EXPECT_NE(verify.findChild<QPushButton*>(QStringLiteral("mixed_pass_wipe")), nullptr);
    auto* field = verify.findChild<QLineEdit*>(QStringLiteral("mixed_pass_input"));
    // Nothing typed: no attempt.
    verify.submit();
    // An empty field is stopped in the form itself, so the count keeps its starting value of 1 and
    // no try is lost.
    EXPECT_EQ(verify.errorText(), QStringLiteral("required"));
    EXPECT_EQ(check->failCount(), 1);
    // A wrong password toasts and stays as typed; a saved password is checked
    // as it is, whatever the rules say now.
    field->setText(QStringLiteral("nope"));
    verify.submit();
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("unlockPassErr")});
    EXPECT_EQ(check->failCount(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("nope"));
    EXPECT_TRUE(verify.errorText().isEmpty());
}

TEST_F(UnlockUiTest, TheViewShowsTheStepOfTheRequest) {
    useBiometrics();
    struct Case {
        const char* name;
        bool enabled, pending;
        UnlockMode mode;
        UnlockType type;
        const char* title;
        const char* part;
        // Whether the button for changing between pattern and password can be used, which is so
        // only for the create row.
        bool switchOn;
    } cases[] = {
        {"pattern check", false, false, UnlockMode::verify, UnlockType::gesture, "gesture_pattern", "gesture_widget", false},
        {"password create", false, false, UnlockMode::create, UnlockType::password, "mixed_password", "mixed_pass_widget", true},
        {"biometric first", true, false, UnlockMode::verify, UnlockType::gesture, "app_lock_bio_title", "unlock_bio_retry", false},
        {"fallback", false, true, UnlockMode::verify, UnlockType::password, "mixed_password", "unlock_fallback", false},
    };
    // The table covers the choice of step: enabled biometrics come before the secret, a pending
    // fallback adds its notice to the secret entry, and with neither the request's own type
    // decides.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bio.enabled = c.enabled;
        bio.pending = c.pending;
        Registry::instance().remove<UnlockController>();
        const UnlockOperat op = c.mode == UnlockMode::create ? UnlockOperat::save : UnlockOperat::read;
        UnlockController* ctl = openController(makeRequest(c.mode, op, c.type));
        // Declared inside the loop, so the view is gone before the next round removes the
        // controller it was built on.
        auto view = std::unique_ptr<UnlockView>(openView(ctl));
        // The expected titles are text keys, not translated texts.
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("unlock_title"))->text(), QString::fromUtf8(c.title));
        EXPECT_NE(view->findChild<QWidget*>(QString::fromUtf8(c.part)), nullptr);
        EXPECT_EQ(view->findChild<QToolButton*>(QStringLiteral("unlock_switch"))->isEnabled(), c.switchOn);
    }

    // Switching the entry while creating, and a request replaced while shown.
    bio.enabled = bio.pending = false;
    Registry::instance().remove<UnlockController>();
    UnlockController* ctl = openController(makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture));
    auto view = std::unique_ptr<UnlockView>(openView(ctl));
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("unlock_switch")), Qt::LeftButton);
    // The view swaps its content on a later turn, so the new widget is waited for instead of being
    // looked up right after the click.
    ASSERT_TRUE(test::spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("mixed_pass_widget")) != nullptr; }));
    EXPECT_EQ(ctl->current().get()->unlockType(), UnlockType::password);

    // The type stays password and only the mode changes from create to verify. The wipe button,
    // which the create form lacks, shows that the view was really rebuilt.
    ctl->replaceRequest(makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::password));
    ASSERT_TRUE(test::spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("mixed_pass_wipe")) != nullptr; }));
    EXPECT_FALSE(view->findChild<QToolButton*>(QStringLiteral("unlock_switch"))->isEnabled());
}

TEST_F(UnlockUiTest, TheRecheckStepOffersRetryOrOnlyTheWipe) {
    setLocked();
    useBiometrics();
    // A pending fallback is what makes a correct secret lead on to the server's re-check.
    bio.pending = true;
    Result reply = Result::fromMap(Json{{"state", -1}, {"key", "verify.other"}});
    // The lambda refers to the outer reply, so the test can change the answer between two calls.
    // as_const keeps the coroutine from moving the value out, which would leave nothing for the
    // next call.
    useRecheck([&reply]() -> QCoro::Task<Result> { co_return std::as_const(reply); });
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    UnlockController* ctl = openController(request);
    auto view = std::unique_ptr<UnlockView>(openView(ctl));
    // The secret is right, so verify answers true, but the screen does not close: the re-check
    // fails and its step appears. The five digits go straight to the request and so do not meet
    // the pad's minimum of six dots.
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    ASSERT_TRUE(test::spinUntil([&] { return view->findChild<QWidget*>(QStringLiteral("unlock_recheck_retry")) != nullptr; }));
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("unlock_wipe")), nullptr);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("unlock_title"))->text(), QStringLiteral("app_lock_recheck_title"));

    // This key means that trying again cannot help, unlike "verify.other", which leaves the retry
    // button in place.
    reply = Result::fromMap(Json{{"state", -1}, {"key", "verify.applock_no_offdevice_factor"}});
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("unlock_recheck_retry")), Qt::LeftButton);
    // The retry step goes (its widgets are deleted on a later turn) and the wipe hint comes.
    ASSERT_TRUE(test::spinUntil([&] {
        return view->findChild<QWidget*>(QStringLiteral("unlock_wipe_hint")) != nullptr &&
               view->findChild<QWidget*>(QStringLiteral("unlock_recheck_retry")) == nullptr;
    }));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("unlock_wipe")), Qt::LeftButton);
    // The wipe ends in the deletion of the saved users, which the session fake counts.
    ASSERT_TRUE(test::spinUntil([&] { return session.userDeletes == 1; }));
}

TEST_F(UnlockUiTest, TheDialogCoversTheWindowAndOnlyTheRequestClosesIt) {
    setLocked();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::password);
    UnlockController* ctl = openController(request);
    bool done = false;
    bool answer = false;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    // The task finishes when the dialog closes, and its result is the answer. Until then done
    // stays false, which is how the test sees that the dialog is still waiting.
    QCoro::connect(showUnlockDialog(host, ctl), &frame, [&](bool r) {
        done = true;
        answer = r;
    });
    ASSERT_TRUE(host->hasOverlay());
    OverlayEntry* entry = host->top();
    EXPECT_EQ(entry->geometry(), central->rect());
    // Neither back nor a click outside the content closes it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(entry, &esc);
    // False means that the host refused to take the entry down.
    EXPECT_FALSE(host->popTop());
    // (2, 2) is in the corner of the entry, beside the content.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(2, 2));
    // Gives a close that was only queued the chance to happen, so that the checks below would
    // notice it.
    QApplication::processEvents();
    EXPECT_FALSE(done);
    EXPECT_TRUE(host->hasOverlay());

    auto* field = entry->findChild<QLineEdit*>(QStringLiteral("mixed_pass_input"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("01258"));
    entry->findChild<QPushButton*>(QStringLiteral("mixed_pass_submit"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_TRUE(answer);
    EXPECT_FALSE(host->hasOverlay());
}

TEST_F(UnlockUiTest, WithoutAWindowTheDialogFailsAtOnce) {
    // Taken before the window goes: a QPointer turns null when its object is destroyed, while the
    // raw host member would keep the old address.
    QPointer<OverlayHost> overlay(host);
    window.reset();
    QApplication::processEvents();
    UnlockController* ctl = openController(makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture));
    // With no host to show the dialog on, the task ends with false instead of waiting for an
    // answer that nobody could give.
    EXPECT_FALSE(await(showUnlockDialog(overlay, ctl)));
}

TEST_F(UnlockUiTest, RenderTheLockScreen) {
    EnglishTexts english;
    // Bound before the first view is built, since the labels take their texts from the bound
    // translator.
    Registry::instance().bind<Translator>(&english);
    setLocked();
    useBiometrics();
    struct Shot {
        const char* name;
        bool enabled, pending;
        UnlockMode mode;
        UnlockType type;
    } shots[] = {
        {"pattern", false, false, UnlockMode::verify, UnlockType::gesture},
        {"password_create", false, false, UnlockMode::create, UnlockType::password},
        {"fallback", false, true, UnlockMode::verify, UnlockType::gesture},
        {"bio", true, false, UnlockMode::verify, UnlockType::gesture},
    };
    for (const auto& s : shots) {
        bio.enabled = s.enabled;
        bio.pending = s.pending;
        Registry::instance().remove<UnlockController>();
        const UnlockOperat op = s.mode == UnlockMode::create ? UnlockOperat::save : UnlockOperat::read;
        UnlockController* ctl = openController(makeRequest(s.mode, op, s.type));
        auto view = std::unique_ptr<UnlockView>(openView(ctl));
        // Compared as std::string, because == on two char pointers compares addresses and not
        // characters.
        if (std::string(s.name) == "pattern") {
            auto* pad = view->findChild<GestureWidget*>();
            ASSERT_NE(pad, nullptr);
            auto* surface = pad->findChild<QWidget*>(QStringLiteral("gesture_pad"));
            QMouseEvent press(QEvent::MouseButtonPress, pad->controller().centreOf(0), surface->mapToGlobal(pad->controller().centreOf(0)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // There is a press and there are moves but no release, so the picture shows a drawing
            // in progress.
            QApplication::sendEvent(surface, &press);
            for (int i : {1, 2, 4}) {
                QMouseEvent move(QEvent::MouseMove, pad->controller().centreOf(i), surface->mapToGlobal(pad->controller().centreOf(i)),
                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(surface, &move);
            }
            // 30 above the centre of dot 6 is beyond the 27 that count as a hit, so the dot is not
            // chosen and a loose line runs from dot 4 to the finger.
            const QPointF finger = pad->controller().centreOf(6) + QPointF(20, -30);
            QMouseEvent move(QEvent::MouseMove, finger, surface->mapToGlobal(finger), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
        }
        // A failed assertion in save only leaves save itself; this macro ends the test as well.
        ASSERT_NO_FATAL_FAILURE(save(view.get(), QString::fromUtf8(s.name)));
    }
    // The final re-check answer.
    bio.enabled = false;
    bio.pending = true;
    useRecheck([]() -> QCoro::Task<Result> {
        co_return Result::fromMap(Json{{"state", -1}, {"key", "verify.applock_no_offdevice_factor"}});
    });
    Registry::instance().remove<UnlockController>();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    UnlockController* ctl = openController(request);
    auto view = std::unique_ptr<UnlockView>(openView(ctl));
    // Passes the secret step, so that the prepared server answer decides what the view shows next.
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    // Rebuilds at once instead of on a later turn, so the picture cannot still show the secret
    // step.
    view->rebuildNow();
    save(view.get(), QStringLiteral("recheck_final"));
}

}  // namespace
}  // namespace zk::screen_unlock_test
