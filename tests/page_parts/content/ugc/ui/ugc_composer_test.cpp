// Writing content as a user does: the mention search waits for the typing to
// pause and keeps only the newest answer; the picker answers the tapped
// person; the composer offers only what the caps allow, opens the picker on a
// typed "@", and sends only a long enough text with no upload pending; the
// compose page asks before dropping text and never stays busy after its call
// ends. Pictures in both skins (ZK_TEST_SHOTS, docs/screens/content/ugc).
#include "page_parts/content/ugc/ugc_mention_search.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "page_parts/content/ugc/ui/ugc_mention_picker.h"
#include "services/content/ugc/ugc_rich_rules.h"

#include "peer/ugc_peer.h"
#include "repositories/content/ugc/ugc_repository.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::test {

namespace ugc_composer_test_detail {

// Needs Themes in the Registry, so it runs only after SetUp. It sets the skin three times over, in
// Themes, in the palette and in the style sheet, because a widget may take its colours from any of
// them; TearDown puts all three back.
void skin(Skins s) {
    Registry::instance().find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

QString suffix(Skins s) {
    return s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light");
}

UgcMentionCandidate who(const char* userid, const char* name, const char* sn = "") {
    UgcMentionCandidate c;
    c.userid = QString::fromLatin1(userid);
    c.name = QString::fromLatin1(name);
    c.sn = QString::fromLatin1(sn);
    return c;
}

// The base caps of the composer and page tests, which change single fields on their copy.
// mentionMax is 2 so that one typed and one tapped mention already reach the limit.
UgcCaps commentCaps() {
    UgcCaps caps;
    caps.quote = true;
    caps.mention = true;
    caps.mentionMax = 2;
    caps.emoji = true;
    caps.textMax = 300;
    return caps;
}

// A search server the test answers by hand.
struct Searches {
    // Each query in the order it was asked, across all searches built on this object. It is filled
    // before the wait, so a test can check a query while its reply is still held back.
    QStringList asked;
    // Shared by all searches in flight, so one release answers every one of them, not just the
    // newest.
    std::shared_ptr<FlightSignal> gate = std::make_shared<FlightSignal>();
    // Read only after the gate opens. A test may therefore set it, or fail, when the search is
    // already running.
    QList<UgcMentionCandidate> answer;
    bool fail = false;

    std::function<QCoro::Task<QList<UgcMentionCandidate>>(QString)> fn() {
        // A coroutine lambda's captures live in the lambda object and not in the coroutine's
        // frame, so that object has to outlast the wait. The captured this is a plain pointer all
        // the same: Searches must outlive every search it hands out.
        return keepCaptures([this](QString q) -> QCoro::Task<QList<UgcMentionCandidate>> {
            asked << q;
            // The local copy keeps the signal object alive for as long as this call waits on it.
            auto g = gate;
            co_await qCoro(g.get(), &FlightSignal::done);
            if (fail) throw std::runtime_error("search failed");
            co_return answer;
        });
    }
    // Wakes only the calls that wait at this moment. A release is not remembered, so a search
    // started later, such as a retry, needs a release of its own.
    void release() { Q_EMIT gate->done(); }
};

// The media draft as the composer sees it.
class FakeMedia : public UgcComposeMedia {
public:
    // In order: media offered, an upload running, an upload failed, and the number of tiles. The
    // default is offered and idle with nothing attached.
    UgcComposeMediaState s{true, false, false, 0};
    std::function<void()> changed;
    UgcComposeMediaState state() const override { return s; }
    // Makes one image per counted tile with keys from zero, so a count of 2 gives k0 and k1.
    QList<UgcMedia> toMedia() const override {
        QList<UgcMedia> out;
        for (int i = 0; i < s.count; ++i) {
            UgcMedia m;
            m.kind = QStringLiteral("image");
            m.key = QStringLiteral("k") + QString::number(i);
            out << m;
        }
        return out;
    }
    QWidget* tile(int index, bool, QWidget* parent) override {
        auto* l = new QLabel(QStringLiteral("img %1").arg(index), parent);
        l->setFixedSize(64, 64);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background: #8aa; border-radius: 6px;"));
        return l;
    }
    QWidget* picker(bool, const QString& keyPrefix, bool, QWidget* parent) override {
        auto* l = new QLabel(QStringLiteral("Add photos"), parent);
        l->setObjectName(keyPrefix + QStringLiteral("_picker"));
        return l;
    }
    // Holds a single listener; a later call replaces the earlier one.
    void setOnChanged(std::function<void()> onChanged) override { changed = std::move(onChanged); }
    // The state is stored before the listener runs, because the listener reads it back through
    // state(). With no listener yet, only the state changes.
    void set(UgcComposeMediaState next) {
        s = next;
        if (changed) changed();
    }
};

// The task is taken by value, so it lives in this coroutine's frame until it has finished. If it
// throws, out stays empty and the error goes on to whoever runs this coroutine.
template <typename T>
QCoro::Task<> fill(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}
// Starts task; out holds its answer once it is done.
template <typename T>
void into(QCoro::Task<T>&& task, std::shared_ptr<std::optional<T>> out) {
    // The caller gets control back while the task may still be waiting, so it has to spin the
    // event loop until out has a value before reading it.
    runDetached(fill<T>(std::move(task), std::move(out)), QStringLiteral("test"));
}

}  // namespace ugc_composer_test_detail

namespace cd = ugc_composer_test_detail;

// Gives each test a shown window with an overlay host, a clock moved by hand and a search server
// answered by hand. Nothing times out or replies until the test says so, which is what lets the
// tests look at the states in between.
class UgcComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Registry gets only the address of a member here, so TearDown has to unbind it before
        // the fixture dies.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        onToast([this](const QString& text, int) { toasts << text; });
        window.resize(380, 680);
        col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        // Shown before any test adds a widget, since isVisible() is true only when all the parents
        // are shown too, and shown() relies on that.
        window.show();
        host = std::make_unique<OverlayHost>(&window);
        // Pickers and dialogs open in this host. The port is a bare pointer, so it is cleared in
        // TearDown before the host is destroyed.
        kitPorts().overlay = host.get();
    }
    void TearDown() override {
        // Comes first so that a search still waiting is woken while the rest of the fixture is in
        // place.
        searches.release();
        kitPorts().overlay = nullptr;
        host.reset();
        // Has to come before Themes is removed on the next line, as find needs it registered.
        Registry::instance().find<Themes>().updateTheme(Skins::light);
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().remove<SnackbarHost>();
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(themeDataOf(Skins::light).palette);
    }
    // Finds the first child of that name that is really on screen and skips hidden ones, such as a
    // closed panel that is still in the tree. It gives nullptr when there is none, so callers spin
    // until it appears before they use it.
    template <typename W>
    W* shown(const QString& name) {
        for (W* w : window.findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // The timers come from the manual clock, so the typing pause ends only through time.advance.
    // Every call shares the one Searches object, so asked keeps growing over several pickers in a
    // test.
    UgcMentionSearchDeps searchDeps() { return UgcMentionSearchDeps{searches.fn(), time.source().oneShot}; }
    // Sends real key events, which is how a typed "@" is told from text set by code. The focus
    // comes first so that the field is in the state a typing user would have.
    void type(QPlainTextEdit* input, const QString& s) {
        input->setFocus();
        QTest::keyClicks(input, s);
    }
    // takeAt only takes the item out of the layout and deletes nothing, so the widget and its item
    // are deleted one by one. A stretch has no widget, and deleting null does nothing.
    void clear() {
        while (QLayoutItem* item = col->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }

    EnglishPack texts;
    ManualTime time;
    cd::Searches searches;
    QStringList toasts;
    QWidget window;
    QVBoxLayout* col = nullptr;
    // Declared after window, its parent, so that it would also be destroyed before it.
    std::unique_ptr<OverlayHost> host;
};

TEST_F(UgcComposerTest, MentionSearchWaitsForAPauseAndKeepsOnlyTheNewest) {
    UgcMentionSearch search(searchDeps());
    // Three letters typed within the pause: one search, for all three.
    search.onChanged(QStringLiteral("a"));
    // The three changes come at 0, 200 and 400 and each restarts the pause of 300, so the search
    // is due at 700. The 299 below stops at 699 with nothing asked, and one more step asks for the
    // trimmed "ann".
    time.advance(200);
    search.onChanged(QStringLiteral("an"));
    time.advance(200);
    search.onChanged(QStringLiteral(" ann "));
    time.advance(299);
    EXPECT_TRUE(searches.asked.isEmpty());
    time.advance(1);
    ASSERT_EQ(searches.asked, QStringList{QStringLiteral("ann")});
    EXPECT_TRUE(search.loading());
    // Set while the search already waits at the gate; it still counts, because the answer is read
    // after the release.
    searches.answer = {cd::who("u1", "Ann", "1001")};
    searches.release();
    ASSERT_TRUE(spinUntil([&] { return !search.loading(); }, 30000));
    EXPECT_EQ(search.items().size(), 1);
    EXPECT_EQ(search.query(), QStringLiteral("ann"));

    // Only spaces, or past 32 characters: idle at once, nothing asked.
    struct Idle {
        const char* name;
        QString text;
    };
    // The result for "ann" is still held at this point, so an empty items() shows that the old
    // people are dropped as well. asked stays at the one query from above.
    for (const Idle& c : {Idle{"spaces", QStringLiteral("   ")}, Idle{"33 characters", QString(33, QLatin1Char('x'))},
                          Idle{"empty", QString()}}) {
        SCOPED_TRACE(c.name);
        search.onChanged(c.text);
        // Well past the pause of 300, so a search that had been scheduled by mistake would have
        // been asked by now.
        time.advance(1000);
        EXPECT_TRUE(search.query().isEmpty());
        EXPECT_TRUE(search.items().isEmpty());
        EXPECT_EQ(searches.asked.size(), 1);
    }
    // 32 emoji are 32 characters: still searched.
    search.onChanged(QString::fromUcs4(U"\U0001F600").repeated(32));
    time.advance(300);
    EXPECT_EQ(searches.asked.size(), 2);

    // A reply that comes after the field was cleared brings nothing back.
    search.onChanged(QStringLiteral("bo"));
    time.advance(300);
    ASSERT_EQ(searches.asked.size(), 3);
    // Two calls wait at the gate now, the emoji one and "bo". The release below answers both with
    // Bo, and neither may reach the list.
    search.onChanged(QString());
    searches.answer = {cd::who("u2", "Bo")};
    searches.release();
    // There is no change to wait for here, as loading is already off; the late replies just get
    // their chance to land before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search.items().isEmpty());
    EXPECT_FALSE(search.loading());

    // A failure shows as failed; retry asks the same query again.
    searches.fail = true;
    search.onChanged(QStringLiteral("cy"));
    time.advance(300);
    searches.release();
    ASSERT_TRUE(spinUntil([&] { return search.failed(); }, 30000));
    searches.fail = false;
    // Retry does not wait for a typing pause: the clock is not moved here, and failed goes off as
    // soon as the new call starts. The second release is needed because the first one woke only
    // the failed call.
    search.retry();
    EXPECT_EQ(searches.asked.last(), QStringLiteral("cy"));
    EXPECT_FALSE(search.failed());
    searches.release();
    ASSERT_TRUE(spinUntil([&] { return !search.loading(); }, 30000));
    EXPECT_FALSE(search.failed());
}

TEST_F(UgcComposerTest, PickerAnswersTheTappedPersonOrNone) {
    for (Skins s : {Skins::light, Skins::dark}) {
        cd::skin(s);
        // The outer optional says whether the picker has finished, the inner one whom it answered.
        // Without the two levels, "still open" and "closed with nobody" would look the same.
        auto picked = std::make_shared<std::optional<std::optional<UgcMentionCandidate>>>();
        cd::into(pickUgcMention(UgcMentionPickerArgs{searchDeps(), {}}), picked);
        ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_mention_idle")) != nullptr; }, 30000));
        window.grab().save(shotPath(QStringLiteral("ugc_mention_picker_idle") + cd::suffix(s)));
        auto* field = shown<QLineEdit>(QStringLiteral("ugc_mention_search"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("an"));
        time.advance(300);
        // The loading state stays up for as long as the gate is shut, so it can be seen reliably
        // before the answer is given.
        ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_mention_loading")) != nullptr; }, 30000));
        // The second person has an empty sn, so the list is also drawn with a row that lacks it.
        searches.answer = {cd::who("u1", "Ann Lee", "1001"), cd::who("u2", "Annika", "")};
        searches.release();
        ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_mention_opt-u2")) != nullptr; }, 30000));
        window.grab().save(shotPath(QStringLiteral("ugc_mention_picker") + cd::suffix(s)));
        QWidget* row = shown<QWidget>(QStringLiteral("ugc_mention_opt-u1"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        ASSERT_TRUE(spinUntil([&] { return picked->has_value(); }, 30000));
        ASSERT_TRUE(picked->value().has_value());
        EXPECT_EQ(picked->value()->userid, QStringLiteral("u1"));
        // The overlay has to be gone before the next round, otherwise the next picker would open
        // while the old rows can still be found by name.
        ASSERT_TRUE(spinUntil([&] { return !host->hasOverlay(); }, 30000));
        searches.asked.clear();
    }
    // Dismissed: none.
    auto none = std::make_shared<std::optional<std::optional<UgcMentionCandidate>>>();
    cd::into(pickUgcMention(UgcMentionPickerArgs{searchDeps(), {}}), none);
    ASSERT_TRUE(spinUntil([&] { return host->hasOverlay(); }, 30000));
    // Closing from outside must still end the waiting task, with no person in it; a caller that
    // awaits the picker would hang otherwise.
    host->popTop();
    ASSERT_TRUE(spinUntil([&] { return none->has_value(); }, 30000));
    EXPECT_FALSE(none->value().has_value());
}

TEST_F(UgcComposerTest, ComposerOffersWhatTheCapsAllowAndSendsOnlyWhenReady) {
    UgcComposeDraft draft;
    int picks = 0;
    int sends = 0;
    UgcComposerArgs args;
    args.draft = &draft;
    args.caps = cd::commentCaps();
    // Only the flag is turned off and mentionMax stays 2, so the flag alone decides whether
    // mentions are offered.
    args.caps.mention = false;
    args.minChars = 2;
    args.hint = QStringLiteral("Say something");
    args.onSend = [&] { ++sends; };
    // Answers at once with the same person, so the test needs no sheet and picks counts how often
    // the composer asked for one.
    args.pick = [&]() -> QCoro::Task<std::optional<UgcMentionCandidate>> {
        ++picks;
        co_return cd::who("u1", "ann");
    };
    // Mentions off: no "@" button, and a typed "@" opens nothing.
    auto* off = new UgcComposer(args);
    col->addWidget(off);
    ASSERT_TRUE(spinUntil([&] { return off->input()->isVisible(); }, 30000));
    EXPECT_EQ(off->findChild<QToolButton*>(QStringLiteral("ugc_compose_at")), nullptr);
    EXPECT_NE(off->findChild<QToolButton*>(QStringLiteral("ugc_compose_emoji")), nullptr);
    // No media draft was given in args, so there is nothing to attach and no button for it.
    EXPECT_EQ(off->findChild<QToolButton*>(QStringLiteral("ugc_compose_media")), nullptr);
    type(off->input(), QStringLiteral("@"));
    // Lets an opening that was queued run first, so that zero picks means none was started.
    QCoreApplication::processEvents();
    EXPECT_EQ(picks, 0);
    clear();
    // The draft belongs to the test and not to the composer, so the typed "@" would still be in it
    // for the next composer.
    draft.clear();

    // Mentions on: a typed "@" picks and inserts only the name.
    args.caps.mention = true;
    auto* composer = new UgcComposer(args);
    col->addWidget(composer);
    ASSERT_TRUE(spinUntil([&] { return composer->input()->isVisible(); }, 30000));
    ASSERT_NE(composer->findChild<QToolButton*>(QStringLiteral("ugc_compose_at")), nullptr);
    type(composer->input(), QStringLiteral("hi @"));
    // The "@" typed by the user stays and only "ann " is added after it; a doubled "@" would show
    // here.
    ASSERT_TRUE(spinUntil([&] { return draft.rawText() == QStringLiteral("hi @ann "); }, 30000));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(composer->input()->toPlainText(), QStringLiteral("hi @ann "));
    // "hi @ann " has 8 characters, so the caret stands after the added space and typing can go on
    // from there.
    EXPECT_EQ(composer->input()->textCursor().position(), 8);
    // A second by the button; at the maximum the button only says so.
    composer->findChild<QToolButton*>(QStringLiteral("ugc_compose_at"))->click();
    // The pick gives the same person again and the count still rises to 2: mentions are counted,
    // not different people.
    ASSERT_TRUE(spinUntil([&] { return draft.mentionCount() == 2; }, 30000));
    composer->findChild<QToolButton*>(QStringLiteral("ugc_compose_at"))->click();
    type(composer->input(), QStringLiteral("@"));
    // The button and the typed "@" each give one toast, which makes two, and picks stays at 2
    // because the limit is checked before a picker opens.
    ASSERT_TRUE(spinUntil([&] { return toasts.size() == 2; }, 30000));
    EXPECT_EQ(toasts.first(), QStringLiteral("You can mention at most 2 people"));
    EXPECT_EQ(picks, 2);

    // Sending needs minChars characters of trimmed text; one emoji is one.
    struct Ready {
        const char* name;
        QString text;
        int minChars;
        bool can;
    };
    // A thumb with a skin tone is two code points and four UTF-16 units but one character to the
    // user. With minChars 2 it must not pass, which a count of units or code points would allow.
    const QString thumb = QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    for (const Ready& c :
         {Ready{"spaces only", QStringLiteral("    "), 1, false}, Ready{"one emoji", thumb, 1, true},
          Ready{"one emoji, two needed", thumb, 2, false}, Ready{"two letters", QStringLiteral(" ab "), 2, true}}) {
        SCOPED_TRACE(c.name);
        UgcComposeDraft d;
        UgcComposerArgs a = args;
        // A draft of its own per case keeps the main composer's text as it is for the sending
        // steps below. It is declared before the composer, so it also outlives it.
        a.draft = &d;
        a.minChars = c.minChars;
        UgcComposer w(a);
        // Set after the composer was built, so the send button has to follow changes made to the
        // draft by code and not only typing. The caret argument counts UTF-16 units, 4 for the
        // thumb.
        d.setValue(c.text, int(c.text.size()));
        EXPECT_EQ(w.canSend(), c.can);
        EXPECT_EQ(w.sendButton()->isEnabled(), c.can);
    }
    composer->sendButton()->click();
    EXPECT_EQ(sends, 1);
    composer->setBusy(true);
    EXPECT_FALSE(composer->sendButton()->isVisible());
    // click() also works on a hidden button, so the unchanged count shows that busy itself stops
    // the sending, not just that the button is out of sight.
    composer->sendButton()->click();
    EXPECT_EQ(sends, 1);
}

TEST_F(UgcComposerTest, ComposerPanelsQuoteAndMedia) {
    for (Skins s : {Skins::light, Skins::dark}) {
        cd::skin(s);
        UgcComposeDraft draft;
        cd::FakeMedia media;
        UgcComposerArgs args;
        args.draft = &draft;
        args.caps = cd::commentCaps();
        args.hint = QStringLiteral("Add a comment");
        args.media = &media;
        args.inputKey = QStringLiteral("ugc_comment_input");
        args.sendKey = QStringLiteral("ugc_comment_send");
        auto* composer = new UgcComposer(args);
        // The stretch pushes the composer to the bottom of the window, so panels and quote grow
        // upwards in the pictures.
        col->addStretch(1);
        col->addWidget(composer);
        ASSERT_TRUE(spinUntil([&] { return composer->input()->isVisible(); }, 30000));
        EXPECT_EQ(composer->input()->objectName(), QStringLiteral("ugc_comment_input"));

        UgcPost quoted;
        quoted.postid = QStringLiteral("p3");
        quoted.author.name = QStringLiteral("Mia");
        quoted.content = QStringLiteral("The glaze is even and the handle stays cool.");
        // The quote goes into the draft and not into the composer, which has to notice the change
        // and show the strip.
        draft.setQuote(quoted);
        ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_quote")) != nullptr; }, 30000));

        // The emoji panel: a cell goes in at the caret.
        draft.setValue(QStringLiteral("Nice !"), 5);
        shown<QToolButton>(QStringLiteral("ugc_compose_emoji"))->click();
        ASSERT_TRUE(
            spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_emoji_panel")) != nullptr; }, 30000));
        // The key ends in the cell's place in the emoji list, and the check below expects the
        // thumb there; reordering that list breaks this test.
        auto* cell = shown<QToolButton>(QStringLiteral("ugc_emoji-16"));
        ASSERT_NE(cell, nullptr);
        cell->click();
        EXPECT_EQ(draft.rawText(), QStringLiteral("Nice ") + QString::fromUcs4(U"\U0001F44D") + QStringLiteral("!"));
        // Guards the quoted line against being squeezed to no height when the emoji panel takes up
        // room.
        EXPECT_GT(composer->findChild<QWidget*>(QStringLiteral("ugc_compose_quote_line"))->height(), 0);
        window.grab().save(shotPath(QStringLiteral("ugc_composer_emoji") + cd::suffix(s)));

        // Opening the media panel closes the emoji one; a tap on the field closes both.
        shown<QToolButton>(QStringLiteral("ugc_compose_media"))->click();
        EXPECT_TRUE(composer->mediaOpen());
        EXPECT_FALSE(composer->emojiOpen());
        ASSERT_TRUE(
            spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_media_panel")) != nullptr; }, 30000));
        // An upload running or failed keeps sending off.
        media.set({true, true, false, 2});
        ASSERT_TRUE(
            spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_media-tile-1")) != nullptr; }, 30000));
        EXPECT_FALSE(composer->sendButton()->isEnabled());
        media.set({true, false, true, 2});
        EXPECT_FALSE(composer->sendButton()->isEnabled());
        // The text is not touched, so the button can come back only through the listener the
        // composer set on the media draft.
        media.set({true, false, false, 2});
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        window.grab().save(shotPath(QStringLiteral("ugc_composer_media") + cd::suffix(s)));
        // The click goes to the viewport, because a QPlainTextEdit receives its mouse events there
        // and not on the outer widget.
        QTest::mouseClick(composer->input()->viewport(), Qt::LeftButton);
        EXPECT_FALSE(composer->mediaOpen());

        shown<QToolButton>(QStringLiteral("ugc_compose_quote_close"))->click();
        EXPECT_FALSE(draft.quote().has_value());
        ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_quote")) == nullptr; }, 30000));
        // The composer was given pointers to this round's draft and media, so it is deleted before
        // they go out of scope.
        clear();
    }
    // Caps without media: neither the button nor the strip.
    UgcComposeDraft draft;
    cd::FakeMedia none;
    // A media draft is passed in but says it is not offered, so a pointer that is set is not
    // enough for the button.
    none.s.offered = false;
    UgcComposerArgs args;
    args.draft = &draft;
    args.caps = cd::commentCaps();
    args.media = &none;
    UgcComposer composer(args);
    EXPECT_EQ(composer.findChild<QToolButton*>(QStringLiteral("ugc_compose_media")), nullptr);
    EXPECT_EQ(composer.findChild<QWidget*>(QStringLiteral("ugc_compose_media_strip")), nullptr);
}

TEST_F(UgcComposerTest, ComposePageAsksBeforeLeavingAndNeverStaysBusy) {
    for (Skins s : {Skins::light, Skins::dark}) {
        cd::skin(s);
        // Collects every close with its flag. The test's close does not remove the page, so the
        // same page can be led through all the ways out, with the list emptied in between.
        QList<bool> closed;
        QStringList sent;
        auto gate = std::make_shared<FlightSignal>();
        // answer and throws are read only after the gate opens and decide how the running submit
        // ends: refused, failed or taken.
        bool answer = false;
        bool throws = false;
        UgcComposePageArgs args;
        args.title = QStringLiteral("Follow-up review");
        args.caps = cd::commentCaps();
        args.caps.textMax = 0;
        args.close = [&](bool ok) { closed << ok; };
        args.pick = [&]() -> QCoro::Task<std::optional<UgcMentionCandidate>> { co_return cd::who("u1", "ann"); };
        args.onSubmit = keepCaptures([&](QString text, QList<UgcRichSeg> rich, QList<UgcMedia>) -> QCoro::Task<bool> {
            // Noted before the wait, so the text and the number of rich segments can be checked
            // while the page is still busy.
            sent << text + QLatin1Char('|') + QString::number(rich.size());
            auto g = gate;
            co_await qCoro(g.get(), &FlightSignal::done);
            if (throws) throw std::runtime_error("transport gone");
            co_return answer;
        });
        auto* page = new UgcComposePage(args);
        col->addWidget(page);
        ASSERT_TRUE(
            spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_compose_page_text")) != nullptr; }, 30000));
        auto* field = page->findChild<AppTextField*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->args().maxLength, 500) << "no limit in the caps: the page stops at 500";
        auto* submit = page->findChild<QPushButton*>(QStringLiteral("ugc_compose_page_submit"));
        EXPECT_FALSE(submit->isEnabled()) << "at least one character";

        // Empty: back closes at once.
        page->back();
        EXPECT_EQ(closed, QList<bool>{false});
        closed.clear();

        // With text: back asks; cancel stays, confirm leaves.
        page->draft().setValue(QStringLiteral("  "), 2);
        page->back();
        EXPECT_EQ(closed, QList<bool>{false}) << "spaces only are nothing to lose";
        closed.clear();
        page->draft().insertText(QStringLiteral("Still happy after a month "));
        page->findChild<QToolButton*>(QStringLiteral("ugc_compose_at"))->click();
        ASSERT_TRUE(spinUntil([&] { return page->draft().mentionCount() == 1; }, 30000));
        EXPECT_TRUE(submit->isEnabled());
        window.grab().save(shotPath(QStringLiteral("ugc_compose_page") + cd::suffix(s)));
        page->back();
        ASSERT_TRUE(
            spinUntil([&] { return shown<QPushButton>(QStringLiteral("confirm_dialog_cancel")) != nullptr; }, 30000));
        window.grab().save(shotPath(QStringLiteral("ugc_compose_page_leave") + cd::suffix(s)));
        shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"))->click();
        // The dialog must be gone before going on, or the check that back opens no overlay while
        // busy would see this one.
        ASSERT_TRUE(spinUntil([&] { return !host->hasOverlay(); }, 30000));
        EXPECT_TRUE(closed.isEmpty());

        // Refused: busy while it runs (back ignored), then ready again with the text kept.
        submit->click();
        ASSERT_TRUE(page->busy());
        // The blanks at both ends are cut and the one mention is still there, so its place has to
        // be worked out on the trimmed text. The list also shows that one click made one call.
        EXPECT_EQ(sent,
                  QStringList{QStringLiteral("  Still happy after a month @ann").trimmed() + QStringLiteral("|1")});
        page->back();
        // Gives a dialog that back might have queued the chance to open before the check that
        // there is none.
        QCoreApplication::processEvents();
        EXPECT_FALSE(host->hasOverlay());
        Q_EMIT gate->done();
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }, 30000));
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_TRUE(submit->isEnabled());

        // A call that fails with an error: not busy afterwards, so the user can leave or retry.
        throws = true;
        submit->click();
        ASSERT_TRUE(page->busy());
        Q_EMIT gate->done();
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }, 30000));
        EXPECT_TRUE(closed.isEmpty());

        // Taken: closes with true.
        throws = false;
        answer = true;
        submit->click();
        // The click has already run the submit up to its wait, so the signal can follow directly
        // without being missed.
        Q_EMIT gate->done();
        ASSERT_TRUE(spinUntil([&] { return !closed.isEmpty(); }, 30000));
        EXPECT_EQ(closed, QList<bool>{true});
        // The page's callbacks refer to locals of this round, so the page is deleted while they
        // still exist.
        clear();
    }
}

// Against the test peer in process: the picker searches the peer's accounts
// through the module's client, the picked person becomes a mention of the
// draft, and the posted comment carries exactly that mention.
TEST_F(UgcComposerTest, APickedMentionTravelsWithTheCommentToThePeer) {
    peer::TestPeer api;
    peer::UgcPeer ugc;
    ugc.install(api);
    ugc.accounts = [] {
        return QList<peer::UgcPeer::Account>{{QStringLiteral("5001"), QStringLiteral("Ann"), QString()},
                                             {QStringLiteral("5002"), QStringLiteral("Bob"), QString()}};
    };
    // Stands in for the transport: each call goes straight to the peer's handler for the path,
    // signed in as 5001, who is Ann. A path without a handler gives a result with state -1, so a
    // wrong path shows up as a failed call and not as a crash.
    UgcRepository repo([&api](QString path, Json body, bool) -> QCoro::Task<Result> {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = QStringLiteral("5001");
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    });
    UgcMentionPickerArgs picker = ugcMentionPickerOver(&repo);
    // Replaces the timers before the picker is handed to the sheet, so the pause after typing
    // again follows time.advance.
    picker.search.timers = time.source().oneShot;

    UgcComposeDraft draft;
    // Position 11 is just after the "@": the emoji takes 2 UTF-16 units, the space 1, "thanks" 6,
    // the next space 1 and the "@" 1.
    draft.setValue(QString::fromUcs4(U"\U0001F600 thanks @"), 11);
    auto inserted = std::make_shared<std::optional<bool>>();
    // The last argument is true as the "@" is already in the text; the result below holds it once,
    // followed by the name.
    cd::into(ugcPickMention(&draft, cd::commentCaps(), ugcMentionSheet(picker), true), inserted);
    ASSERT_TRUE(spinUntil([&] { return shown<QLineEdit>(QStringLiteral("ugc_mention_search")) != nullptr; }, 30000));
    QTest::keyClicks(shown<QLineEdit>(QStringLiteral("ugc_mention_search")), QStringLiteral("bo"));
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return shown<QWidget>(QStringLiteral("ugc_mention_opt-5002")) != nullptr; }, 30000));
    QWidget* row = shown<QWidget>(QStringLiteral("ugc_mention_opt-5002"));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(spinUntil([&] { return inserted->has_value(); }, 30000));
    ASSERT_TRUE(inserted->value());
    EXPECT_EQ(draft.rawText(), QString::fromUcs4(U"\U0001F600 thanks @Bob "));

    UgcPostInput in;
    in.content = draft.text();
    // Worked out against the content that is sent and not the raw draft, so the places fit the
    // text they travel with.
    in.rich = draft.richOf(in.content);
    in.target = QStringLiteral("88");
    in.type = 1;
    ASSERT_EQ(in.rich.size(), 1);
    // Counted in characters, the emoji is 0, the space 1, "thanks" 2 to 7, the space 8 and the "@"
    // 9. In QString units it would be 10.
    EXPECT_EQ(in.rich[0].at, 9) << "the emoji counts once";
    const UgcPost posted = await(repo.post(in));
    ASSERT_EQ(posted.rich.size(), 1);
    EXPECT_EQ(posted.rich[0].uid, QStringLiteral("5002"));
    // What comes back cuts to the same mention on display.
    const QList<UgcRichPiece> pieces = ugcRichPieces(posted.content, posted.rich);
    // The text before and the mention, no more: the space that rawText keeps after the name does
    // not come back as a third piece.
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[1].text, QStringLiteral("@Bob"));
}

}  // namespace zk::test
