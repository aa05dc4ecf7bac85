// The kit's small components: page frame, bottom bar, amounts, bank logos, QR
// cards, circle entries, the busy logo and the painters.
#include "core/async_util.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/rx.h"
#include "core/text/amount_format.h"
#include "core/translator.h"
#include "platform/image/qr_image_decoder.h"
#include "routing/root_navigator.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/bank_logo.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/qr_matrix.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_bank_logo.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_content_width.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/click_points_painters.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/image_rotation_widget.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/pattern_lock_painters.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zk {
namespace {

// ---- Page frame

TEST(AppPageFrameTest, SideInsetCentresContentOfTheMaximumWidth) {
    // An infinite and a NaN limit are both tried as "no maximum". The NaN case matters because
    // every ordered comparison with NaN is false, so a plain min or max could let it through into
    // the layout.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double maxWidth, available, inner, side;
    } cases[] = {
        {960, 1400, 0, 220}, {960, 1400, 16, 236}, {inf, 1400, 16, 16},
        {960, 960, 0, 0},    {960, 700, 16, 16},   {nan, 1400, 8, 8},
    };
    // The side is half of the room beyond the maximum, never below zero, plus the inner padding.
    // With 1400 available and a maximum of 960 that is (1400 - 960) / 2 = 220, and 236 with 16
    // inside. At 700 nothing is left over, so only the 16 remains, and without a usable limit the
    // result is the inner padding alone.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(AppPageFrame::sideInsetFor(c.maxWidth, c.available, c.inner), c.side)
            << c.maxWidth << " " << c.available;
    }
    // A widget with no content-width scope above it gets the default maximum of 960.
    QWidget alone;
    EXPECT_EQ(AppPageFrame::maxWidthOf(&alone), 960);
}

TEST(AppPageFrameTest, TheChildKeepsToTheWidthAndFollowsOnlyItsScope) {
    // The scope stands on the stack and outlives the raw pointers read below, since the page built
    // here is handed to it by setChild.
    AppContentWidth scope(960);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    auto* child = new QLabel(QStringLiteral("content"));
    auto* frame = new AppPageFrame(child, QMargins(16, 0, 16, 0));
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(frame);
    col->addStretch(1);
    // A body that asked for its insets, and one that did not.
    auto* body = new QWidget;
    // Every delivery of insets is appended, so the test can check both the latest value and
    // whether another one arrived at all.
    QList<QMargins> seen;
    AppPageFrame::scroll(body, [&](QMargins m) { seen << m; });
    col->addWidget(body);
    scope.setChild(page);
    // As the content-width scope does: the marker only carries the width.
    page->setMaximumWidth(QWIDGETSIZE_MAX);
    // An empty alignment lets the layout stretch the page over the whole scope. The frame and the
    // body then see the full 1400 and must work out the 220 at each side themselves.
    scope.layout()->setAlignment(page, Qt::Alignment());

    scope.resize(700, 400);
    scope.show();
    QApplication::processEvents();
    EXPECT_EQ(frame->maxWidth(), 960);
    // 700 lies below the maximum of 960, so only the frame's own margins of 16 left and 16 right
    // come off.
    EXPECT_EQ(child->width(), 700 - 32);  // the whole width, padding inside
    scope.resize(1400, 400);
    QApplication::processEvents();
    // The box is the inner widget that carries the width limit, while the frame itself spans the
    // page. It is looked up by object name, so renaming it breaks this test.
    const QWidget* box = frame->findChild<QWidget*>(QStringLiteral("app_page_frame_box"));
    EXPECT_EQ(box->width(), 960);
    EXPECT_EQ(box->x(), 220);
    ASSERT_FALSE(seen.isEmpty());
    // The body gets 220 without the 16 of the frame above it: its insets depend on the scope and
    // its own inner padding, not on its siblings.
    EXPECT_EQ(seen.last(), QMargins(220, 0, 220, 0));

    // Level change: only what asked follows; an equal width tells nobody.
    const qsizetype before = seen.size();
    // Setting the width that is already in force must not call the callback, so the count is
    // compared right after the call.
    scope.setMaxWidth(960);
    EXPECT_EQ(seen.size(), before);
    // Without a limit there is no spare room to share out: the insets fall to 0 and the box takes
    // all 1400.
    scope.setMaxWidth(std::numeric_limits<double>::infinity());
    QApplication::processEvents();
    EXPECT_EQ(seen.last(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(box->width(), 1400);
}

TEST(AppPageFrameTest, SliverAddsSixteenScrollNothingAndTheTabBarKeepsItsHeight) {
    QWidget list;
    list.resize(500, 100);
    QMargins sliver, scroll;
    // Both callbacks have run by the time the calls return, as no event loop turns before the
    // checks. The list is 500 wide, under the default 960, so only the inner padding is left: 16
    // for the sliver and 0 for the scroll.
    AppPageFrame::sliver(&list, [&](QMargins m) { sliver = m; });
    AppPageFrame::scroll(&list, [&](QMargins m) { scroll = m; }, {.inner = 0, .safeVertical = true});
    EXPECT_EQ(sliver, QMargins(16, 0, 16, 0));
    EXPECT_EQ(scroll, QMargins(0, 0, 0, 0));  // a desktop window has no safe area

    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("One"));
    std::unique_ptr<QWidget> bottom(AppPageFrame::appBarBottom(tabs));
    // Equal height hints show that the wrapper adds no vertical padding of its own around the tab
    // bar.
    EXPECT_EQ(bottom->sizeHint().height(), tabs->sizeHint().height());
}

// ---- Bottom bar

TEST(BottomBarTest, ShopBarSelectsTheCurrentTabAndSplitsAroundAFixedGap) {
    struct Case {
        int current;
        QList<bool> selected;
    } cases[] = {{5, {false, false, false, false}}, {2, {false, false, true, false}}, {0, {true, false, false, false}}};
    // Current index 5 lies outside the four tabs and must leave all of them unselected instead of
    // being clamped to the last one. Indices 2 and 0 light exactly one tab.
    for (const auto& c : cases) {
        int tapped = -1;
        std::unique_ptr<BottomBarWidget> bar(BottomBarWidget::shop(false, [&](int i) { tapped = i; }, c.current));
        for (int i = 0; i < 4; ++i) {
            auto* item = bar->findChild<NavItem*>(QStringLiteral("shop_tab_") + QString::number(i));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isSelected(), c.selected[i]) << c.current << " item " << i;
        }
        // The click is on the last tab whatever the current one is, so the callback has to receive
        // the index of the tapped item and not the current index.
        bar->findChild<NavItem*>(QStringLiteral("shop_tab_3"))->click();
        EXPECT_EQ(tapped, 3);
        // Only the split form owns a gap. For the plain bar gap() returns null, so callers must
        // check it before use.
        EXPECT_EQ(bar->gap(), nullptr);
    }
    // The gap keeps its 64 at both widths, leaving 336 of 400 and 936 of 1000 for the tabs. A null
    // tap callback is accepted here, as nothing is clicked.
    for (int width : {400, 1000}) {
        std::unique_ptr<BottomBarWidget> split(BottomBarWidget::shop(true, nullptr, 1));
        split->resize(width, 64);
        split->show();
        QApplication::processEvents();
        // The pointer is dereferenced on the next lines, so a missing gap has to end the test
        // here.
        ASSERT_NE(split->gap(), nullptr);
        EXPECT_EQ(split->gap()->width(), 64);
        // Store and messages left of the gap, cart and me right of it.
        const int gapX = split->gap()->mapTo(split.get(), QPoint(0, 0)).x();
        // Positions are mapped to the bar because the tabs and the gap need not share a direct
        // parent, and x() alone is relative to the parent.
        EXPECT_LT(split->findChild<NavItem*>(QStringLiteral("shop_tab_1"))->mapTo(split.get(), QPoint()).x(), gapX);
        EXPECT_GT(split->findChild<NavItem*>(QStringLiteral("shop_tab_2"))->mapTo(split.get(), QPoint()).x(), gapX);
    }
}

TEST(BottomBarTest, TheFrameGrowsWithTheTextAndTheCentreButtonDocksInIt) {
    // The argument is the text scale. The bar starts at 64 and grows far slower than the text:
    // three times the text size gives 75, not 192.
    EXPECT_EQ(BottomBarWidget::heightFor(1.0), 64);
    EXPECT_EQ(BottomBarWidget::heightFor(3.0), 75);

    QWidget normal;
    // The second argument is the widget whose font tells the text scale. With the application's
    // font unchanged the scale is 1 and the height 64.
    std::unique_ptr<QWidget> frame(BottomBarWidget::frame(new QWidget, &normal));
    EXPECT_EQ(frame->height(), 64);
    QWidget large;
    QFont f = large.font();
    // The size is set relative to the application font, so the scale is 3 whatever font the test
    // machine uses.
    f.setPointSizeF(QApplication::font().pointSizeF() * 3);
    large.setFont(f);
    auto* big = BottomBarWidget::frame(new QWidget, &large);
    EXPECT_GT(big->height(), 64);

    int scans = 0;
    auto* scan = AppNavCenterButton::scan(QStringLiteral("shop_tab_scan"), [&] { ++scans; }, true);
    EXPECT_EQ(scan->objectName(), QStringLiteral("shop_tab_scan"));
    EXPECT_EQ(scan->toolTip(), zk::tr(QStringLiteral("home_bar_scan")));
    EXPECT_TRUE(scan->isSelected());
    // The shop's scan button has no dot even while it is selected. The button built directly at
    // the end of this test does ask for one, so both forms are covered.
    EXPECT_EQ(scan->findChild<QWidget*>(QStringLiteral("app_nav_center_dot")), nullptr);
    QWidget host;
    auto* docked = BottomBarWidget::frame(BottomBarWidget::shop(true, nullptr, 0), &host, scan);
    host.resize(500, 200);
    docked->resize(500, docked->height());
    host.show();
    QApplication::processEvents();
    // The frame is taller than the bar by the amount the centre button rises. Qt clips a child to
    // its parent, so without the extra height the raised part could be neither seen nor clicked.
    EXPECT_EQ(docked->height(), 64 + BottomBarWidget::kCentreRise);
    // QRect::center() rounds down, hence the -1 for a button of even width. One of 64 pixels
    // centred in 500 covers 218 to 281, and (218 + 281) / 2 gives 249.
    EXPECT_EQ(scan->geometry().center().x(), 250 - 1);
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_EQ(scans, 1);
    AppNavCenterButton dotted(AppIcon::scan, nullptr, QStringLiteral("Scan"), true, false);
    EXPECT_NE(dotted.findChild<QWidget*>(QStringLiteral("app_nav_center_dot")), nullptr);
}

// ---- Amounts

TEST(AppAmountTextTest, AnAmountAsksForOneLineAndWrapsOnlyWhenNarrowed) {
    AppAmountText amount(QStringLiteral("1.500000000000000000"));
    // The width of the text on a single line, measured in the widget's own font, is the yardstick
    // for all the checks below.
    const int line = QFontMetrics(amount.font()).horizontalAdvance(amount.text());
    EXPECT_GE(amount.sizeHint().width(), line);
    // The two hints must agree: at the width the label asks for, the height it asks for has to be
    // the height it needs, or a layout would cut the text or leave a blank line.
    EXPECT_EQ(amount.sizeHint().height(), amount.heightForWidth(amount.sizeHint().width()));
    EXPECT_LT(amount.minimumSizeHint().width(), line);  // still free to wrap where room is short
    // The text has no spaces, so becoming taller at a third of its width means that it breaks
    // inside the number.
    EXPECT_GT(amount.heightForWidth(line / 3), amount.sizeHint().height());
}

TEST(AppAmountTextTest, FormatsRawAndAssetAmounts) {
    // The points label is taken from the translator and not written out, so the cases hold in
    // whatever language is active.
    const QString points = zk::tr(QStringLiteral("balance_points"));
    struct Case {
        QString text, expected;
    } cases[] = {
        {AppAmountText::rawText(u"1500", 2, QStringLiteral("USDT")), QStringLiteral("15 USDT")},
        {AppAmountText::rawText(u"1505", 2, QStringLiteral("USDT")), QStringLiteral("15.05 USDT")},
        {AppAmountText::rawText(u"1505", 2, QString()), QStringLiteral("15.05")},
        {AppAmountText::rawText(u"-5", 2, QString()), QStringLiteral("-0.05")},
        {AppAmountText::assetText(u"1500", 2, false, QStringLiteral("RM")), QStringLiteral("RM15.00")},
        {AppAmountText::assetText(u"-1500", 2, false, QStringLiteral("RM")), QStringLiteral("-RM15.00")},
        {AppAmountText::assetText(u"0", 2, false, QStringLiteral("RM")), QStringLiteral("RM0.00")},
        {AppAmountText::assetText(u"5", 2, false, QStringLiteral("$")), QStringLiteral("$0.05")},
        {AppAmountText::assetText(u"1500", 0, true, QStringLiteral("RM")), QStringLiteral("1500 ") + points},
        {AppAmountText::assetText(u"1500", 2, true, QStringLiteral("RM")), QStringLiteral("15 ") + points},
        {AppAmountText::assetText(u"1500", 0, true, QStringLiteral("RM"), true), QStringLiteral("****")},
        {AppAmountText::assetText(u"-1500", 2, false, QStringLiteral("RM"), true), QStringLiteral("****")},
        // Chain amounts never pass through a double.
        {AppAmountText::assetText(u"-123456789012345678901234567890", 18, false, QStringLiteral("E")),
         QStringLiteral("-E123456789012.345678901234567890")},
    };
    // Raw amounts and points drop trailing zeros, so 1500 with 2 decimals is 15. Money keeps two
    // places, giving RM15.00, and puts the sign before the symbol. Short values are padded with
    // zeros: -5 becomes -0.05. Hidden amounts are the same four stars for every value, so not even
    // the sign shows. The long case splits 30 digits into 12 before the point and 18 after it,
    // more than a double can hold.
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    // Negative decimals and text that is not a whole number are refused with an exception and
    // never turned into a partial or guessed amount. Callers that pass outside input have to
    // expect ArgumentError.
    EXPECT_THROW(AppAmountText::rawText(u"1500", -1, QString()), ArgumentError);
    EXPECT_THROW(AppAmountText::assetText(u"1500", -2, false, QStringLiteral("RM")), ArgumentError);
    EXPECT_THROW(AppAmountText::assetText(u"12x", 2, false, QStringLiteral("RM")), ArgumentError);

    // With the default style the text can be selected with the mouse. The plain text format keeps
    // QLabel from reading markup in a symbol or unit.
    std::unique_ptr<AppAmountText> selectable(AppAmountText::asset(u"1500", 2, false, QStringLiteral("RM")));
    EXPECT_EQ(selectable->text(), QStringLiteral("RM15.00"));
    EXPECT_EQ(selectable->textFormat(), Qt::PlainText);
    EXPECT_TRUE(selectable->textInteractionFlags() & Qt::TextSelectableByMouse);
    AmountTextStyle plain;
    plain.selectable = false;
    // The key of the style becomes the object name, which is how a screen or a test finds one
    // amount among several.
    plain.key = QStringLiteral("fee");
    std::unique_ptr<AppAmountText> fixed(AppAmountText::raw(u"5", 2, QStringLiteral("USDT"), plain));
    EXPECT_EQ(fixed->objectName(), QStringLiteral("fee"));
    EXPECT_EQ(fixed->textInteractionFlags(), Qt::NoTextInteraction);
}

// ---- Bank logos

quint32 byteFnv1a(const QByteArray& bytes) {
    // The hash starts from the FNV offset basis, so empty input returns that value unchanged.
    quint32 h = 0x811C9DC5u;
    for (char b : bytes) {
        // The cast to quint8 is needed because char may be signed. Byte 0xE4 would otherwise widen
        // to 0xFFFFFFE4 and flip the upper 24 bits as well. The XOR has to come before the
        // multiplication; the other order is FNV-1, with different results.
        h ^= quint8(b);
        // Unsigned overflow wraps modulo 2^32, which the algorithm relies on.
        h *= 16777619u;
    }
    return h;
}

TEST(BankLogoTest, LetterAndToneFollowTheNames) {
    struct Case {
        QString name, alt, letter;
    } letters[] = {
        {QStringLiteral("中国银行"), QStringLiteral("Bank of China"), QStringLiteral("B")},
        {QStringLiteral("中国银行"), QString(), QStringLiteral("中")},
        {QStringLiteral("!!! ..."), QStringLiteral("--"), QStringLiteral("?")},
        {QStringLiteral("  maybank "), QString(), QStringLiteral("M")},
        {QStringLiteral("Maybank"), QStringLiteral("***"), QStringLiteral("M")},
        {QStringLiteral("X"), QStringLiteral("(9) Bank"), QStringLiteral("9")},
        {QStringLiteral("\u00e9tat"), QString(), QStringLiteral("\u00c9")},
        // A letter with a combining mark stays one character.
        {QStringLiteral("e\u0301cole"), QString(), QStringLiteral("E\u0301")},
    };
    // The second name is searched first and the first name only if that gives nothing. Blanks and
    // punctuation are skipped, so "(9) Bank" gives 9 and "***" falls through to the M of the first
    // name. A question mark is left when neither name has a letter or digit. The result is
    // upper-cased.
    for (const auto& c : letters) EXPECT_EQ(BankLogo::letter(c.name, c.alt), c.letter) << c.name.toStdString();

    // ASCII names: standard byte-wise FNV-1a of the upper-cased name.
    for (const QString& name : {QStringLiteral("Maybank"), QStringLiteral("cimb bank"), QStringLiteral("HSBC")}) {
        // For ASCII each UTF-16 unit has the same value as its single byte, so the byte-wise hash
        // is a valid reference here. The index is the hash modulo the number of tones.
        EXPECT_EQ(BankLogo::toneIndex(name, QString(), 9), int(byteFnv1a(name.toUpper().toLatin1()) % 9));
    }
    // Case and surrounding blanks do not matter; the second name only when the name is blank.
    EXPECT_EQ(BankLogo::toneIndex(QStringLiteral("  maybank "), QStringLiteral("X"), 9),
              BankLogo::toneIndex(QStringLiteral("MAYBANK"), QStringLiteral("Y"), 9));
    // The preference is the reverse of the letter's: the tone follows the first name and turns to
    // the second only when the first is blank.
    EXPECT_EQ(BankLogo::toneIndex(QStringLiteral("   "), QStringLiteral("hsbc"), 9),
              BankLogo::toneIndex(QStringLiteral("HSBC"), QString(), 9));
    // Other scripts hash whole code units, not UTF-8 bytes.
    const int big = 1'000'000'007;
    // The large modulus keeps nearly all of the hash, whereas with 9 tones two different hashes
    // would often give the same index.
    const QString chinese = QStringLiteral("中国银行");
    quint32 units = 0x811C9DC5u;
    // Each character here is one UTF-16 unit, so the hash takes four rounds, while the UTF-8 form
    // of the same text would take twelve.
    for (QChar u : chinese) {
        units ^= u.unicode();
        units *= 16777619u;
    }
    EXPECT_EQ(BankLogo::toneIndex(chinese, QString(), big), int(units % quint32(big)));
    EXPECT_NE(BankLogo::toneIndex(chinese, QString(), big), int(byteFnv1a(chinese.toUtf8()) % quint32(big)));
    // A count of zero or less gives index 0, which avoids a division by zero and a negative
    // modulus. A caller with an empty tone list must still not index into it.
    EXPECT_EQ(BankLogo::toneIndex(QStringLiteral("HSBC"), QString(), 0), 0);
    EXPECT_EQ(BankLogo::toneIndex(QStringLiteral("HSBC"), QString(), -3), 0);

    struct Url {
        const char* url;
        bool ok;
    } urls[] = {
        {"https://cdn.example.com/logo.png?v=2", true}, {"http://cdn.example.com/logo.png", false},
        {"https:///logo.png", false},                   {"https://user:pw@cdn.example.com/a.png", false},
        {"https://cdn.example.com/a.png#x", false},     {"", false},
        {"file:///etc/passwd", false},                  {"https://cdn.example.com/a b.png", false},
    };
    // An address passes only with the https scheme, a host, no user name or password, no fragment
    // and no raw blank. A query string is allowed.
    for (const auto& u : urls) EXPECT_EQ(BankLogo::urlOk(QString::fromLatin1(u.url)), u.ok) << u.url;
}

QByteArray pngBytes(QColor color) {
    // PNG is lossless, so the solid colour survives the round trip and the tests can compare
    // pixels exactly.
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose suffix could tell it.
    img.save(&buf, "PNG");
    return out;
}

// Loads wait until the test releases them; answers come from a table.
class FakeLogoSource : public BankLogoSource {
public:
    std::optional<QByteArray> memory(const QString& url) override {
        // An empty optional means "not in memory" and sends the widget on to load(). An entry that
        // is present is returned as it is.
        if (!memoryHits.contains(url)) return std::nullopt;
        return memoryHits.value(url);
    }
    // The parameters are taken by value because they must live in the coroutine's frame across the
    // wait. A QCoro task starts running at once, so the call is already recorded in both lists
    // when load() returns its task.
    QCoro::Task<std::optional<QByteArray>> load(QString url, std::shared_ptr<BankLogoCancel> cancel) override {
        loads << url;
        cancels << cancel;
        // One signal releases every load that is waiting, older ones included. The cancel flag is
        // deliberately not looked at, so a cancelled load still delivers its answer and the widget
        // has to be the one that drops it.
        co_await qCoro(&gate, &RxNotifier::changed);
        // An address without an entry yields an empty optional, which stands for a failed load.
        co_return answers.value(url);
    }
    QHash<QString, QByteArray> memoryHits;
    QHash<QString, std::optional<QByteArray>> answers;
    QStringList loads;
    // Kept in the same order as the addresses, so cancels[i] belongs to loads[i].
    QList<std::shared_ptr<BankLogoCancel>> cancels;
    RxNotifier gate;  // loads wait for its signal
};

TEST(BankLogoTest, LoadsOnlyAcceptedAddressesAndDropsLateAnswers) {
    const QString a = QStringLiteral("https://cdn.example.com/a.png");
    const QString b = QStringLiteral("https://cdn.example.com/b.png");
    const QString cached = QStringLiteral("https://cdn.example.com/c.png");
    // Declared before the logos that hold a pointer to it, so it is destroyed after them.
    FakeLogoSource source;
    source.answers[a] = pngBytes(Qt::red);
    source.answers[b] = pngBytes(Qt::blue);
    // This address has an entry in memory only. Were it loaded after all, the answer would be
    // empty.
    source.memoryHits[cached] = pngBytes(Qt::green);

    AppBankLogoArgs args;
    args.name = QStringLiteral("Maybank");
    args.size = 40;
    args.source = &source;
    args.logoUrl = QStringLiteral("http://cdn.example.com/a.png");
    AppBankLogo logo(args);
    EXPECT_TRUE(source.loads.isEmpty());  // refused: never fetched
    EXPECT_FALSE(logo.showsImage());
    EXPECT_EQ(logo.letter(), QStringLiteral("M"));

    // A new address cancels the old load; its late answer is not shown.
    logo.setLogoUrl(a);
    logo.setLogoUrl(b);
    // The list also proves that the refused http address never reached the source, as it would
    // stand first. It is an assertion because cancels[0] is read next.
    ASSERT_EQ(source.loads, (QStringList{a, b}));
    EXPECT_TRUE(source.cancels[0]->isCancelled());
    // Both loads resume here, the cancelled red one and the current blue one. Running the event
    // loop afterwards lets them finish before the widget is examined.
    Q_EMIT source.gate.changed();
    QApplication::processEvents();
    EXPECT_TRUE(logo.showsImage());
    const QImage shown = logo.findChild<QLabel*>(QStringLiteral("app_bank_logo_image"))->pixmap().toImage();
    // The centre of the 40 pixel logo is sampled, away from its edges, and tells the blue picture
    // from the red one.
    EXPECT_EQ(QColor(shown.pixel(20, 20)), QColor(Qt::blue));

    // A memory hit shows at once, without a load.
    logo.setLogoUrl(cached);
    EXPECT_EQ(source.loads.size(), 2);
    EXPECT_TRUE(logo.showsImage());

    // Removed during a load: cancelled, nothing applied afterwards.
    auto* gone = new AppBankLogo([&] {
        // Only the address differs in the copy. The constructor itself starts the load, which is
        // why the third entry is there on the next check.
        AppBankLogoArgs g = args;
        g.logoUrl = a;
        return g;
    }());
    ASSERT_EQ(source.loads.size(), 3);
    delete gone;
    EXPECT_TRUE(source.cancels[2]->isCancelled());
    // The source still answers although the widget is gone. There is no expectation after this:
    // the test passes if the resumed load does not touch the deleted logo.
    Q_EMIT source.gate.changed();
    QApplication::processEvents();
}

TEST(BankLogoTest, GivenBytesComeFirstAndUndecodableOnesFallBackToTheLetter) {
    AppBankLogoArgs args;
    args.name = QStringLiteral("中国银行");
    args.altName = QStringLiteral("Bank of China");
    // No address and no source are set in this test, so the picture can only come from the bytes.
    args.bytes = pngBytes(Qt::red);
    AppBankLogo picture(args);
    EXPECT_TRUE(picture.showsImage());
    args.bytes = QByteArray("not a picture");
    AppBankLogo broken(args);
    EXPECT_FALSE(broken.showsImage());
    // A logo whose header claims an absurd side is refused before it is decoded.
    QImage wide(17000, 1, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QByteArray wideBytes;
    QBuffer wideBuffer(&wideBytes);
    wideBuffer.open(QIODevice::WriteOnly);
    // Saving has to succeed, or the logo would be refused for being broken and not for its size.
    // At 17000 by 1 the picture has few pixels in total, so the limit must apply to the side and
    // not only to the area.
    ASSERT_TRUE(wide.save(&wideBuffer, "PNG"));
    args.bytes = wideBytes;
    AppBankLogo hostile(args);
    EXPECT_FALSE(hostile.showsImage());
    EXPECT_EQ(broken.letter(), QStringLiteral("B"));
    // The letter and the tone depend on the names alone, so they are the same whichever way the
    // picture failed.
    EXPECT_EQ(broken.tone(), BankLogo::toneOf(args.name, args.altName));
    EXPECT_NE(broken.findChild<QWidget*>(QStringLiteral("app_bank_logo_letter")), nullptr);
}

// ---- QR

TEST(AppQrImageTest, TheQuietZoneFollowsTheModuleCount) {
    struct Case {
        QString data;
        int modules;
        bool code;
        double quiet;
        double codeSide;
    } cases[] = {
        {QStringLiteral("hello"), 21, true, 2.3 * 260 / 25.6, 260 - 2 * 2.3 * 260 / 25.6},
        {QString(200, QLatin1Char('a')), 57, true, 12, 236},
        {QString(3000, QLatin1Char('a')), 21, false, 2.3 * 260 / 25.6, 260 - 2 * 2.3 * 260 / 25.6},
    };
    // The frame is the code size plus 24, so 236 gives 260. The quiet zone is 2.3 modules wide:
    // with 21 modules the frame spans 21 + 2 * 2.3 = 25.6 of them, about 23.36 pixels a side. With
    // 57 modules that would be only 9.7, and 12 is used instead, leaving 236 for the code. 3000
    // characters exceed what any QR code holds, so there is no code and the layout falls back to
    // 21 modules.
    for (const auto& c : cases) {
        AppQrImage image(c.data, 236);
        EXPECT_EQ(image.moduleCount(), c.modules) << c.data.size();
        EXPECT_EQ(QrMatrix::moduleCount(c.data), c.modules);
        EXPECT_EQ(image.hasCode(), c.code);
        EXPECT_EQ(image.frameSide(), 260);
        EXPECT_NEAR(image.quietZone(), c.quiet, 1e-9);
        EXPECT_NEAR(image.codeSide(), c.codeSide, 1e-9);
    }
    EXPECT_NEAR(AppQrImage::quietZoneFor(260, 21), 23.359, 1e-3);

    // In a narrower space the whole frame shrinks, never grows.
    AppQrImage narrow(QStringLiteral("hello"), 236);
    narrow.resize(130, 130);
    narrow.show();
    QApplication::processEvents();
    // 130 is half of the 260 the frame wants, so it scales down and fills the widget.
    EXPECT_EQ(narrow.frameRect(), QRectF(0, 0, 130, 130));
    narrow.resize(400, 300);
    QApplication::processEvents();
    // With 400 by 300 the frame stays at 260. Only its size is compared, as its position depends
    // on the free space around it.
    EXPECT_EQ(narrow.frameRect().size(), QSizeF(260, 260));
}

TEST(AppQrCardTest, AGrabbedCardDecodesBackToItsData) {
    const QString data = QStringLiteral("https://zemko.example/g/join?c=8f3kq2");
    QString savedFrom;
    AppQrCardArgs args;
    args.data = data;
    args.title = QStringLiteral("Hiking club");
    args.caption = QStringLiteral("Scan to join the group");
    // The entries are made by a callback because their actions need the capture widget, which
    // exists only once the card builds itself.
    args.entries = [&](QWidget* capture) {
        AppCircleEntryArgs save;
        save.icon = AppIcon::download;
        save.label = QStringLiteral("Save");
        // The pointer is captured by value: it is a parameter of the outer lambda and is gone by
        // the time of the tap, so a reference to it would dangle. The other names belong to the
        // test and outlive the card.
        save.onTap = [&, capture] { savedFrom = capture->objectName(); };
        save.key = QStringLiteral("qr_save");
        return QList<QWidget*>{new AppCircleEntry(save)};
    };
    AppQrCard card(args);
    // Taking the hinted height gives the code its full size. A squeezed card would be grabbed with
    // a smaller code.
    card.resize(360, card.sizeHint().height());
    card.show();
    QApplication::processEvents();
    const QImage shot = card.grab().toImage();
    // The grab covers the whole card with title, caption and buttons, so the decoder has to find
    // the code among them. The next check decodes the capture area alone. Both images are turned
    // into an opaque format first.
    EXPECT_EQ(decodeQrImage(shot.convertToFormat(QImage::Format_RGB32)), data);
    EXPECT_EQ(decodeQrImage(card.capture().convertToFormat(QImage::Format_RGB32)), data);
    card.findChild<AppCircleEntry*>(QStringLiteral("qr_save"))->click();
    EXPECT_EQ(savedFrom, QStringLiteral("app_qr_card_capture"));
    EXPECT_NE(card.findChild<QWidget*>(QStringLiteral("app_qr_card_entries")), nullptr);
}

TEST(AppQrCardTest, ASkinSwitchRecoloursTheCaptureAreaAndTheCaption) {
    QTemporaryDir boxes;
    // The boxes are pointed at the temporary folder before Themes is created, so nothing it might
    // store ends up in the user's real data.
    KvBox::setDirectory(boxes.path());
    // The registry takes ownership. The raw pointer is valid only until Themes is removed at the
    // end of the test.
    auto* themes = Registry::instance().put(std::make_unique<Themes>());
    qApp->setStyleSheet(themeDataOf(Skins::light).styleSheet);
    AppQrCardArgs args;
    args.data = QStringLiteral("pay:8f3kq2");
    args.caption = QStringLiteral("Scan to pay");
    AppQrCard card(args);
    card.show();
    QApplication::processEvents();
    QWidget* capture = card.boundary();
    auto* caption = card.findChild<QLabel*>(QStringLiteral("app_qr_card_caption"));
    EXPECT_EQ(capture->palette().color(QPalette::Window), QColor(Qt::white));

    // As the app switches skins: the new skin, then its style sheet.
    themes->updateTheme(Skins::dark);
    qApp->setStyleSheet(themeDataOf(Skins::dark).styleSheet);
    QApplication::processEvents();
    // The palette is read from the live widget, which was built under the light skin, so this
    // shows that an existing card follows the switch without being rebuilt.
    EXPECT_EQ(capture->palette().color(QPalette::Window), QColor(0xFF2C2C2C));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), ThemeColor::of(Skins::dark).soft());

    // The style sheet, the registry and the box folder are shared by the whole process, so each is
    // put back for the tests that follow. The boxes are closed before the temporary folder is
    // deleted at the end of the scope.
    qApp->setStyleSheet(QString());
    Registry::instance().remove<Themes>();
    KvBox::closeAll();
    KvBox::setDirectory({});
}

TEST(AppQrCardTest, HeaderGapsAndNotesFollowWhatIsGiven) {
    auto build = [](AppQrCardArgs args) {
        auto card = std::make_unique<AppQrCard>(std::move(args));
        // The height comes from the card's own hint, so the gaps measured later are the intended
        // ones and not stretched by spare room.
        card->resize(360, card->sizeHint().height());
        card->show();
        QApplication::processEvents();
        return card;
    };
    // Measures the free pixels between the bottom of one widget and the top of another, both
    // mapped to the card because they sit in different parents. An upper widget at y 10 with
    // height 20 and a lower one at y 42 give 12. Both names must exist, as the results of the
    // lookup are used directly.
    auto below = [](QWidget* card, const char* upper, const char* lower) {
        const QWidget* u = card->findChild<QWidget*>(QString::fromLatin1(upper));
        const QWidget* l = card->findChild<QWidget*>(QString::fromLatin1(lower));
        return l->mapTo(card, QPoint()).y() - (u->mapTo(card, QPoint()).y() + u->height());
    };
    AppQrCardArgs bare;
    bare.data = QStringLiteral("x");
    bare.notes = {QStringLiteral("First note"), QStringLiteral("Second note")};
    auto plain = build(bare);
    EXPECT_EQ(plain->findChild<QWidget*>(QStringLiteral("app_qr_card_name")), nullptr);
    EXPECT_EQ(plain->findChild<QWidget*>(QStringLiteral("app_qr_card_entries")), nullptr);
    const QWidget* capture = plain->boundary();
    // With no title the capture area holds the code and nothing else, so the saved picture has no
    // empty header strip.
    EXPECT_EQ(capture->height(), plain->qrImage()->height());  // only the code
    EXPECT_EQ(below(plain.get(), "app_qr_card_capture", "app_qr_card_note_0"), 12);
    EXPECT_EQ(below(plain.get(), "app_qr_card_note_0", "app_qr_card_note_1"), 8);
    // The card ends with the card: no gap for an empty action row.
    EXPECT_EQ(plain->height(), plain->findChild<QWidget*>(QStringLiteral("app_qr_card"))->height());

    // The copy keeps both notes, so the same distances can be measured with a caption in between.
    AppQrCardArgs titled = bare;
    titled.title = QStringLiteral("Store");
    titled.caption = QStringLiteral("Caption");
    auto withTitle = build(titled);
    const QWidget* name = withTitle->findChild<QWidget*>(QStringLiteral("app_qr_card_name"));
    ASSERT_NE(name, nullptr);
    // The name must be centred as if no space were kept for anything before it. One pixel of
    // tolerance covers integer rounding.
    EXPECT_LE(std::abs(name->geometry().center().x() - withTitle->boundary()->width() / 2), 1);  // no leading gap
    EXPECT_EQ(below(withTitle.get(), "app_qr_card_name", "app_qr_card_qr"), 16);
    EXPECT_EQ(below(withTitle.get(), "app_qr_card_capture", "app_qr_card_caption"), 12);
    // The first text under the capture area is 12 away and each further one 8. The caption takes
    // that first place here, so the note moves from 12 to 8.
    EXPECT_EQ(below(withTitle.get(), "app_qr_card_caption", "app_qr_card_note_0"), 8);
}

// A window stand-in: plain pages stacked above the root page.
class QrNavigator : public RootNavigator {
public:
    bool canPop() const override { return !pages.empty(); }
    bool pop(std::any) override {
        if (pages.empty()) return false;
        // Later, as the window does: the page may be closing from its own button's click.
        if (pages.back()) pages.back()->deleteLater();
        // The page leaves the list before the signal goes out, so code resumed by the signal
        // already sees the new state.
        pages.pop_back();
        Q_EMIT closed.done();
        return true;
    }
    QCoro::Task<std::any> pushPlain(QString name, std::any, QWidget* page, std::function<void()>) override {
        names << name;
        // This part runs before the first wait, so the page is in the list as soon as the call
        // returns. The task then stays open until pop() signals, as a real page does until it
        // closes.
        pages.push_back(page);
        co_await qCoro(&closed, &FlightSignal::done);
        co_return std::any();
    }
    std::vector<QPointer<QWidget>> pages;
    QStringList names;
    FlightSignal closed;
};

TEST(AppQrCardTest, TheQrPageOpensAboveEveryShellAndItsBackButtonClosesIt) {
    int built = 0;
    auto builder = [&] {
        ++built;
        AppQrCardArgs args;
        args.data = QStringLiteral("pay:8f3kq2");
        return QList<QWidget*>{new AppQrCard(args)};
    };
    // With no navigator registered the call has to finish by itself and never ask the builder for
    // widgets, which would have no owner.
    test::await(openAppQrPage(builder, QStringLiteral("My code")));  // no window yet: nothing
    EXPECT_EQ(built, 0);

    QrNavigator nav;
    // The registry gets a pointer to a local object, so it has to be cleared before the navigator
    // goes out of scope.
    Registry::instance().bind<RootNavigator>(&nav);
    // The task is kept because it completes only when the page closes. It is awaited at the end to
    // show that the back button really ends it.
    auto open = openAppQrPage(builder, QStringLiteral("My code"));
    ASSERT_EQ(nav.pages.size(), 1u);
    QWidget* page = nav.pages.front();
    EXPECT_EQ(page->objectName(), QStringLiteral("app_qr_page"));
    // The full text is compared, as the label may show a shortened form when it has little room.
    EXPECT_EQ(page->findChild<ElidedLabel*>(QStringLiteral("app_qr_page_title"))->fullText(), QStringLiteral("My code"));
    EXPECT_NE(page->findChild<AppQrCard*>(), nullptr);
    // The click runs through pop(), which only schedules the deletion. The button is therefore
    // still alive while its own click is being handled.
    page->findChild<QToolButton*>(QStringLiteral("app_qr_page_back"))->click();
    EXPECT_TRUE(nav.pages.empty());
    test::await(std::move(open));
    Registry::instance().clear();
}

// ---- Circle entries

TEST(AppCircleEntryTest, DisabledBusyAndCancelledPresses) {
    // Declared first, so the clock outlives every entry that takes its time from it. Animations
    // move only when the test calls advance().
    test::ManualTime time;
    int taps = 0;
    AppCircleEntryArgs none;
    none.label = QStringLiteral("Share");
    none.time = time.source();
    AppCircleEntry disabled(none);
    disabled.resize(disabled.sizeHint());
    disabled.show();
    // An entry without an action is disabled and drawn at 0.4 opacity. It does not react to a
    // press either: its scale is still 1 after 200 ms.
    EXPECT_DOUBLE_EQ(disabled.drawnOpacity(), 0.4);
    EXPECT_FALSE(disabled.isEnabled());
    QTest::mousePress(&disabled, Qt::LeftButton);
    time.advance(200);
    EXPECT_DOUBLE_EQ(disabled.scale(), 1);
    QTest::mouseRelease(&disabled, Qt::LeftButton);

    AppCircleEntryArgs busy = none;
    busy.onTap = [&] { ++taps; };
    busy.busy = true;
    AppCircleEntry working(busy);
    working.resize(working.sizeHint());
    working.show();
    // Busy looks the same as disabled, but the entry stays enabled and the click below goes
    // through. An action that must not run twice has to guard itself.
    EXPECT_DOUBLE_EQ(working.drawnOpacity(), 0.4);
    QTest::mouseClick(&working, Qt::LeftButton);
    EXPECT_EQ(taps, 1);  // a busy entry still runs its action

    AppCircleEntryArgs live = none;
    live.onTap = [&] { ++taps; };
    AppCircleEntry entry(live);
    entry.resize(entry.sizeHint());
    entry.show();
    EXPECT_DOUBLE_EQ(entry.drawnOpacity(), 1);
    QTest::mousePress(&entry, Qt::LeftButton, {}, entry.rect().center());
    // One frame beyond the press time makes sure the final step of the animation has run, so the
    // exact end value can be compared.
    time.advance(AppCircleEntry::kPressMs + KitAnimation::kFrameMs);
    EXPECT_DOUBLE_EQ(entry.scale(), 0.94);
    // Dragged away and released there: full size again, no action.
    QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), entry.mapToGlobal(QPointF(-50, -50)), Qt::NoButton,
                     Qt::LeftButton, {});
    // The move carries the left button in its held buttons, which makes it part of the drag. The
    // entry then knows the pointer has left before the release arrives.
    QApplication::sendEvent(&entry, &away);
    QTest::mouseRelease(&entry, Qt::LeftButton, {}, QPoint(-50, -50));
    time.advance(AppCircleEntry::kPressMs + KitAnimation::kFrameMs);
    EXPECT_DOUBLE_EQ(entry.scale(), 1);
    // The one tap is still that of the busy entry, so the release outside added none.
    EXPECT_EQ(taps, 1);
}

TEST(AppCircleEntryTest, RowsOfEqualColumns) {
    struct Case {
        int count;
        double width;
        int perRow;
    } cases[] = {{5, 300, 4}, {1, 1000, 2}, {8, 100, 2}, {3, 1000, 3}, {12, 640, 10}};
    // The number of 64 pixel cells that fit, limited by the count but at least 2. 300 / 64 gives 4
    // for five entries, and 640 / 64 gives 10 of twelve. One entry in 1000 still gets 2 columns,
    // and so do eight in 100, where only one cell fits.
    for (const auto& c : cases) EXPECT_EQ(AppCircleEntryRow::perRow(c.count, c.width, 64), c.perRow) << c.count;
    EXPECT_EQ(AppCircleEntryRow::cellFor(1.0), 64);
    EXPECT_EQ(AppCircleEntryRow::cellFor(2.0), 70);

    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        AppCircleEntryArgs a;
        a.label = QStringLiteral("Item %1").arg(i);
        a.key = QStringLiteral("entry_%1").arg(i);
        items << new AppCircleEntry(a);
    }
    // Five entries at 300 wide need a second row, as four columns fit.
    AppCircleEntryRow row(items);
    row.resize(300, 200);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(row.columns(), 4);
    const QWidget* first = row.findChild<QWidget*>(QStringLiteral("entry_0"));
    const QWidget* fifth = row.findChild<QWidget*>(QStringLiteral("entry_4"));
    // The lone entry of the last row keeps the column width and sits under the first one; it is
    // not stretched or centred.
    EXPECT_EQ(fifth->width(), first->width());
    EXPECT_EQ(fifth->x(), first->x());
    EXPECT_GT(fifth->y(), first->y());
}

// ---- Busy logo

class BusyLogoTest : public ::testing::Test {
protected:
    // The reduced motion switch is global, so it is put back after each test, even one that an
    // assertion ended early.
    void TearDown() override { KitMotion::reduced().set(false); }
    AppLogoBusyArgs args(qint64 delayMs, QString caption = {}) {
        AppLogoBusyArgs a;
        a.delayMs = delayMs;
        a.caption = std::move(caption);
        a.time = time.source();
        return a;
    }
    // GoogleTest builds a new fixture for each test, so every test starts with its own clock. As a
    // member it also outlives the indicators created in the test body.
    test::ManualTime time;
};

TEST_F(BusyLogoTest, AQuickLoadShowsNothingAndLeavesNoTimer) {
    // Held by a pointer so that it can be destroyed in the middle of the test, while its delay of
    // 300 ms is still running.
    auto busy = std::make_unique<AppLogoBusy>(args(300));
    busy->show();
    time.advance(100);
    EXPECT_FALSE(busy->isShown());
    EXPECT_EQ(busy->opacity(), 0);
    EXPECT_FALSE(busy->haloRunning());
    EXPECT_FALSE(busy->logo()->isRotating());
    busy.reset();
    // The destructor must cancel the pending delay. A timer left behind would call into freed
    // memory.
    EXPECT_EQ(time.live(), 0);
    time.advance(1000);  // nothing fires into the removed indicator
}

TEST_F(BusyLogoTest, ItFadesInAfterTheDelayAndFollowsReducedMotion) {
    AppLogoBusy zero(args(0));
    EXPECT_TRUE(zero.isShown());  // no delay: shown on its first frame

    AppLogoBusy busy(args(200));
    busy.show();
    time.advance(200);
    EXPECT_TRUE(busy.isShown());
    // The delay has just run out: the indicator counts as shown although its fade is still under
    // way.
    EXPECT_LT(busy.opacity(), 1);  // fading
    time.advance(AppLogoBusy::kFadeMs + KitAnimation::kFrameMs);
    EXPECT_EQ(busy.opacity(), 1);
    EXPECT_TRUE(busy.haloRunning());
    EXPECT_TRUE(busy.logo()->isRotating());
    time.advance(400);
    EXPECT_GT(busy.haloValue(), 0);

    // The running indicator reacts inside this call, before any time passes: the halo goes back to
    // 0 and the logo stands upright instead of stopping at some angle.
    KitMotion::reduced().set(true);
    EXPECT_FALSE(busy.haloRunning());
    EXPECT_EQ(busy.haloValue(), 0);
    EXPECT_EQ(busy.logo()->angle(), 0);
    time.advance(500);
    EXPECT_EQ(busy.logo()->angle(), 0);
    KitMotion::reduced().set(false);
    // Switching back starts the motion again at once, without going through the delay a second
    // time.
    EXPECT_TRUE(busy.haloRunning());

    // With reduced motion from the start: no turn, no halo, no fade.
    KitMotion::reduced().set(true);
    // Reduced motion leaves the delay in place and drops only the fade, so the opacity is 1 at
    // exactly 200 ms.
    AppLogoBusy still(args(200));
    time.advance(200);
    EXPECT_EQ(still.opacity(), 1);
    EXPECT_FALSE(still.haloRunning());
    EXPECT_FALSE(still.logo()->isRotating());
}

TEST_F(BusyLogoTest, ACaptionOfFourLinesShowsThreeAndAnEllipsis) {
    AppLogoBusy busy(args(0, QStringLiteral("First line\nSecond line\nThird line\nFourth line")));
    ClampedLabel* caption = busy.caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->objectName(), QStringLiteral("app_logo_busy_caption"));
    const QStringList lines = caption->shownLines(300);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("First line"));
    // The ellipsis ends the third line because a fourth was dropped, although the third would have
    // fitted.
    EXPECT_TRUE(lines[2].endsWith(QChar(0x2026))) << lines[2].toStdString();
    // Text under the limit is returned as it is, without an ellipsis and without empty lines to
    // fill up to three.
    EXPECT_EQ(ClampedLabel(QStringLiteral("Short"), 3).shownLines(300), QStringList{QStringLiteral("Short")});
}

TEST(ImageRotationWidgetTest, StopsUprightAndRestartsFromUpright) {
    test::ManualTime time;
    ImageRotationArgs args;
    args.time = time.source();
    ImageRotationWidget still(args);
    time.advance(1000);
    EXPECT_EQ(still.angle(), 0);
    args.rotating = true;
    ImageRotationWidget turning(args);
    time.advance(ImageRotationWidget::kTurnMs / 4 + 8);
    // A quarter of the turn is 90 degrees. The tolerance is needed because the angle moves in
    // frame steps and the time runs 8 ms over the quarter.
    EXPECT_NEAR(turning.angle(), 90, 3);
    turning.setRotating(false);
    EXPECT_EQ(turning.angle(), 0);
    turning.setRotating(true);
    time.advance(ImageRotationWidget::kTurnMs / 8);
    // An eighth of a turn after the restart gives 45 degrees. Going on from the old angle would
    // have given about 135.
    EXPECT_NEAR(turning.angle(), 45, 3);
}

// ---- Painters

QImage render(const std::function<void(QPainter&, QSizeF)>& paint, QSize size, QColor base = Qt::transparent) {
    QImage img(size, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be filled. On the transparent default, an
    // alpha of 0 proves that nothing was painted at that pixel.
    img.fill(base);
    QPainter p(&img);
    paint(p, QSizeF(size));
    return img;
}

TEST(KitPaintersTest, TheTrailingLineEndsOnThePadAndAnEmptyPathDrawsNothing) {
    LineRepaintNotifier notifier;
    LineView line{Qt::red, &notifier};
    // Each call paints onto a new image from the notifier's present state, so nothing is left over
    // from the drawing before.
    auto draw = [&] { return render([&](QPainter& p, QSizeF s) { line.paint(p, s); }, QSize(100, 100)); };
    // The finger lies 500 pixels outside the pad, so the line from the dot has to be cut off at
    // the edge: it still covers x = 1.
    notifier.setPath({QPointF(50, 50)}, QPointF(-500, 50));  // one dot, finger far left
    QImage img = draw();
    EXPECT_EQ(qAlpha(img.pixel(1, 50)), 255);  // reaches the edge
    EXPECT_EQ(qAlpha(img.pixel(50, 20)), 0);   // nothing elsewhere
    notifier.clear();
    img = draw();
    // This pixel lay on the line before the path was cleared, halfway between the edge and the
    // dot.
    EXPECT_EQ(qAlpha(img.pixel(25, 50)), 0);

    PointView dots{{PatternDot{QPointF(30, 30), 0, true}, PatternDot{QPointF(70, 70), 1, false}}, Qt::red, Qt::blue};
    img = render([&](QPainter& p, QSizeF s) { dots.paint(p, s); }, QSize(100, 100));
    // The dot marked true takes the first colour and the other one the second.
    EXPECT_EQ(QColor(img.pixel(30, 30)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(70, 70)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(70, 70 - 25)), QColor(Qt::blue));  // the ring
    EXPECT_EQ(qAlpha(img.pixel(70, 70 - 20)), 0);                 // between dot and ring
}

TEST(KitPaintersTest, ClickPointsSitOnTheirFractionsOverAWhiteOrStretchedPicture) {
    BackgroundPainter none;
    QImage img = render([&](QPainter& p, QSizeF s) { none.paint(p, s); }, QSize(60, 40));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::white));
    // The far corner is checked too, as a fill that is one pixel short would show there.
    EXPECT_EQ(QColor(img.pixel(59, 39)), QColor(Qt::white));
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    BackgroundPainter stretched{picture};
    img = render([&](QPainter& p, QSizeF s) { stretched.paint(p, s); }, QSize(60, 40));
    // Stretched to 60 by 40, each pixel of the picture covers 30 by 20. The points (5, 5) and (55,
    // 35) lie well inside the green and the blue corner, where blending at the borders does not
    // reach.
    EXPECT_EQ(QColor(img.pixel(5, 5)).green(), 255);
    EXPECT_EQ(QColor(img.pixel(55, 35)).blue(), 255);

    ClickPointsPainter empty;
    img = render([&](QPainter& p, QSizeF s) { empty.paint(p, s); }, QSize(100, 100));
    // The whole image is compared with an untouched one, so a single stray pixel would fail the
    // test.
    EXPECT_EQ(img, render([](QPainter&, QSizeF) {}, QSize(100, 100)));

    // The list is flat, with x and y taking turns as fractions of the size, so four numbers make
    // two points.
    ClickPointsPainter marks{{0.25, 0.5, 0.75, 0.5}};
    // On 100 by 100 the first mark is centred at (25, 50), on 200 by 120 at (50, 60). The second
    // size is not square, so swapped axes would show, and the same pixel offsets must hold in
    // both, as the marks do not scale with the picture.
    for (QSize size : {QSize(100, 100), QSize(200, 120)}) {
        img = render([&](QPainter& p, QSizeF s) { marks.paint(p, s); }, size);
        for (double fx : {0.25, 0.75}) {
            const QPoint c(int(fx * size.width()), size.height() / 2);
            EXPECT_GT(qAlpha(img.pixel(c + QPoint(9, 0))), 150) << size.width();   // inside the mark
            EXPECT_EQ(qAlpha(img.pixel(c + QPoint(0, 20))), 0) << size.width();  // outside it
        }
    }
}

}  // namespace
}  // namespace zk

