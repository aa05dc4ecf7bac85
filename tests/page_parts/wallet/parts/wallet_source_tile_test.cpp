// The payer source pieces: names and badges per kind, the full and compact
// tile, and the sheet (selection by key, its optional buttons, what it
// answers when an entry, a button or the close button ends it).
#include "core/registry.h"
#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_ext_alerts.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_fixture.h"

#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Tests how a paying wallet is named, drawn and chosen, and how alerts about external wallets are
// listed. This one address serves each external source, so expected keys are "ext:" followed by
// it. Names, badges and tiles are checked on objects built directly, while the sheet's answer
// needs an overlay host and an event loop: a timer presses a button while the test awaits the
// result. The alert test binds its own translator in the global registry and clears it at the end.
const QString kAddr = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7");

// Reduces the badges to text and tone so that EXPECT_EQ can compare content and order. The badges
// arrive without an owner, so each one is deleted once it has been read.
QList<std::pair<QString, BadgeTone>> badgesOf(const WalletSource& s) {
    QList<std::pair<QString, BadgeTone>> out;
    for (AppBadge* b : walletSourceBadges(s)) {
        out.push_back({b->text(), b->tone()});
        EXPECT_EQ(b->labelPoints(), kWalletMarkPoints) << "drawn at the size of the token marks";
        delete b;
    }
    return out;
}

TEST(WalletSourceTest, NamesKeysAndBadgesFollowTheKind) {
    // Used both as the first badge of an external source and as the name shown when its label is
    // blank.
    const QString ext = zk::tr(QStringLiteral("wallet_ext_badge"));
    struct Case {
        const char* name;
        WalletSource source;
        QString key;
        QString shown;
        QList<std::pair<QString, BadgeTone>> badges;
    };
    // Labels are trimmed, so "  Rabbit  " shows as Rabbit, and one of only a space and a tab
    // counts as blank. The external row made with 2 as its third argument also carries the
    // contract badge; the one made with 1 does not.
    const Case cases[] = {
        {"local", WalletSource::local(), "local", zk::tr(QStringLiteral("wallet_src_local")), {}},
        {"walletconnect", WalletSource::walletConnect(), "walletconnect", zk::tr(QStringLiteral("wallet_login_src_wc")), {}},
        {"labelled, any chain, connected", WalletSource::external(kAddr, QStringLiteral("  Rabbit  "), 1, true),
         QStringLiteral("ext:") + kAddr, QStringLiteral("Rabbit"),
         {{ext, BadgeTone::primary}, {zk::tr(QStringLiteral("wallet_ext_connected")), BadgeTone::success}}},
        {"blank label, one chain, not connected", WalletSource::external(kAddr, QStringLiteral(" \t "), 2, false, 56),
         QStringLiteral("ext:") + kAddr, ext,
         {{ext, BadgeTone::primary},
          {zk::tr(QStringLiteral("wallet_ext_disconnected")), BadgeTone::neutral},
          {zk::tr(QStringLiteral("wallet_ext_contract")), BadgeTone::warn}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.source.key(), c.key);
        EXPECT_EQ(walletSourceName(c.source), c.shown);
        EXPECT_EQ(badgesOf(c.source), c.badges);
    }
    // Only the difference between the two titles is checked, which leaves their wording free.
    EXPECT_NE(walletSourceSheetTitle(true), walletSourceSheetTitle());
}

TEST(WalletSourceTest, TheTileIsCompactOrFullAndTappableOnlyWithAnAction) {
    // External, connected and contract make the three badges that the full tile has to show below.
    const WalletSource ext = WalletSource::external(kAddr, QStringLiteral("Rabbit"), 2, true);
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        int taps = 0;
        WalletSourceTile tile({ext, compact, [&] { ++taps; }, {}, QStringLiteral("t")});
        EXPECT_EQ(tile.iconSize(), compact ? 32 : 40);
        EXPECT_EQ(tile.findChildren<AppBadge*>().size(), compact ? 0 : 3);
        EXPECT_EQ(tile.accessibleName(), QStringLiteral("Rabbit"));
        EXPECT_TRUE(tile.findChild<QLabel*>(QStringLiteral("wallet_source_chevron")));
        // click() runs the callback before it returns, so the counter can be read at once.
        tile.click();
        EXPECT_EQ(taps, 1);
    }
    // Without a callback the tile drops the chevron, so it does not look as if it could be tapped.
    WalletSourceTile still({WalletSource::local(), false, {}, {}, {}});
    EXPECT_FALSE(still.findChild<QLabel*>(QStringLiteral("wallet_source_chevron")));
    EXPECT_TRUE(still.findChild<WalletLocalLogo*>(QStringLiteral("wallet_local_logo")));
    EXPECT_TRUE(still.findChildren<AppBadge*>().isEmpty()) << "the local wallet has no badges";
    // The inset is 8% of the size on each side: 40 gives 3.2, which leaves 40 - 6.4 = 33.6 for the
    // picture. With false the picture fills the whole square.
    EXPECT_DOUBLE_EQ(WalletLocalLogo::insetFor(40, true), 3.2);
    EXPECT_DOUBLE_EQ(40 - 2 * WalletLocalLogo::insetFor(40, true), 33.6);
    EXPECT_DOUBLE_EQ(WalletLocalLogo::insetFor(40, false), 0);
}

// Adds nothing of its own; m_host and m_central used below come from the overlay fixture.
class WalletSourceSheetTest : public overlay_test::OverlayFixture {};

// Builds the sheet without showing it, so its content can be checked with no overlay and no wait.
TEST_F(WalletSourceSheetTest, OnlyTheEntryWithTheCurrentKeyIsSelectedAndButtonsComeWithTheirActions) {
    WalletSourcePick pick;
    pick.sources = {WalletSource::local(), WalletSource::external(kAddr, QStringLiteral("Rabbit"), 1, true)};
    // Another instance with the same key: the connection state differs.
    pick.current = WalletSource::external(kAddr, QString(), 1, false);
    pick.title = QStringLiteral("Choose");
    std::unique_ptr<AppFormSheet> bare(walletSourceSheet(pick));
    // Entry tiles are named "wallet_src_" plus the source key, which for the external one gives
    // "wallet_src_ext:" and the address.
    auto* local = bare->findChild<WalletChoiceTile*>(QStringLiteral("wallet_src_local"));
    auto* extTile = bare->findChild<WalletChoiceTile*>(QStringLiteral("wallet_src_ext:") + kAddr);
    // Stops here if a tile is missing, because the next lines dereference both pointers.
    ASSERT_TRUE(local && extTile);
    EXPECT_FALSE(local->selected());
    // The current source has an empty label and another connection state than the listed one, so
    // selection has to compare keys and not whole values.
    EXPECT_TRUE(extTile->selected());
    EXPECT_FALSE(extTile->dimmed());
    EXPECT_TRUE(extTile->findChild<QLabel*>(QStringLiteral("wallet_src_address")));
    // Neither onAdd nor onCreateLocal was set, and each button exists only with its callback. The
    // close button does not depend on them.
    EXPECT_FALSE(bare->findChild<QPushButton*>(QStringLiteral("wallet_src_add")));
    EXPECT_FALSE(bare->findChild<QPushButton*>(QStringLiteral("wallet_src_create_local")));
    EXPECT_TRUE(bare->findChild<QWidget*>(QStringLiteral("app_sheet_close")));
}

TEST_F(WalletSourceSheetTest, TheSheetAnswersTheTappedSourceAndNoneForItsButtonsAndClose) {
    const WalletSource ext = WalletSource::external(kAddr, QStringLiteral("Rabbit"), 1, true);
    struct Case {
        const char* name;
        QString press;  // object name
        // The key of the expected source, or nothing when the sheet ends without a choice. Three
        // of the cases answer nothing, and the two counters tell them apart.
        std::optional<QString> answer;
        int added;
        int created;
    };
    const Case cases[] = {
        {"an entry", QStringLiteral("wallet_src_ext:") + kAddr, QStringLiteral("ext:") + kAddr, 0, 0},
        {"the connect button", QStringLiteral("wallet_src_add"), std::nullopt, 1, 0},
        {"the create button", QStringLiteral("wallet_src_create_local"), std::nullopt, 0, 1},
        {"the close button", QStringLiteral("app_sheet_close"), std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int added = 0;
        int created = 0;
        WalletSourcePick pick;
        pick.sources = {WalletSource::local(), ext};
        pick.current = WalletSource::local();
        pick.title = QStringLiteral("Choose");
        pick.onAdd = [&] {
            ++added;
            // Has to be checked inside the callback: after the await the overlay is gone in either
            // order. A callback that opens a sheet of its own relies on this one being closed
            // already.
            EXPECT_FALSE(m_host->hasOverlay()) << "the sheet closes first";
        };
        pick.onCreateLocal = [&] { ++created; };
        const QString press = c.press;
        // Queued before the sheet exists and run once the await below turns the event loop; a
        // direct click here would find no button. The search starts at the window, and
        // QAbstractButton covers entry tiles as well as push buttons.
        QTimer::singleShot(0, m_host, [this, press] {
            auto* button = m_central->window()->findChild<QAbstractButton*>(press);
            EXPECT_TRUE(button) << press.toStdString();
            if (button)
                button->click();
            else
                m_host->closeTop();  // the wait below ends without it
        });
        const std::optional<WalletSource> got = test::await(showWalletSourceSheet(pick));
        // An assertion, because the next line reads c.answer whenever got has a value, which is
        // valid only if both agree.
        ASSERT_EQ(got.has_value(), c.answer.has_value());
        if (got) EXPECT_EQ(got->key(), *c.answer);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(created, c.created);
        // Each case has to leave the host empty, since the next one shows its sheet on the same
        // host.
        EXPECT_FALSE(m_host->hasOverlay());
    }
}

// Shows each key with its parameters, so a test sees what was filled in.
class EchoTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // QMap iterates in key order, so the text is the same on each run: the key, then " name=value"
    // for each parameter.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString out = key;
        for (auto it = params.begin(); it != params.end(); ++it) out += QLatin1Char(' ') + it.key() + QLatin1Char('=') + it.value();
        return out;
    }
};

TEST(WalletExtAlertsTest, EachAlertHasItsNoticeACheckOnlyWithALinkAndADismiss) {
    EchoTranslator echo;
    Registry::instance().bind<Translator>(&echo);
    // The last number is the seq, which ends the object names below and tells the two alerts
    // apart. The hashes are 12 and 18 characters long, one on each side of the shortening.
    ExtAlert whole{QStringLiteral("mainnet|eth|a"), QStringLiteral("eth"), QStringLiteral("0x1234567890"), 1, 4};
    ExtAlert longer{QStringLiteral("mainnet|zzz|b"), QStringLiteral("zzz"), QStringLiteral("0x1234567890abcdef"), 2, 5};
    QStringList opened;
    QList<qint64> dismissed;
    int asked = 0;
    WalletExtAlertsArgs args;
    args.alerts = {whole, longer};
    // An empty string means there is no link. Only the eth alert gets one, so only that alert may
    // have a check button.
    args.urlOf = [&](const ExtAlert& a) {
        ++asked;
        return a.network == QLatin1String("eth") ? QStringLiteral("https://x.test/tx/") + a.txid : QString();
    };
    args.onOpen = [&](QString url) { opened << url; };
    args.onDismiss = [&](ExtAlert a) { dismissed << a.seq; };
    std::unique_ptr<QWidget> box(walletExtAlerts(args));
    // Read before any click, so both calls come from building the box.
    EXPECT_EQ(asked, 2) << "asked once per alert";
    EXPECT_TRUE(box->findChild<QWidget*>(QStringLiteral("wallet_ext_alert_4")));
    EXPECT_TRUE(box->findChild<QWidget*>(QStringLiteral("wallet_ext_alert_5")));
    auto* check = box->findChild<QPushButton*>(QStringLiteral("wallet_ext_alert_check_4"));
    ASSERT_TRUE(check);
    check->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://x.test/tx/0x1234567890")});
    EXPECT_FALSE(box->findChild<QPushButton*>(QStringLiteral("wallet_ext_alert_check_5"))) << "no link, no check";
    box->findChild<QPushButton*>(QStringLiteral("wallet_ext_alert_dismiss_5"))->click();
    EXPECT_EQ(dismissed, QList<qint64>{5});
    QStringList texts;
    for (QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
    // A longer hash keeps its first 8 and last 4 characters: 0x1234567890abcdef becomes
    // 0x123456…cdef.
    EXPECT_TRUE(texts.contains(QStringLiteral("wallet_ext_cleared_dup hash=0x1234567890"))) << "12 characters are shown whole";
    EXPECT_TRUE(texts.contains(QStringLiteral("wallet_ext_cleared_dup hash=0x123456…cdef")));
    // No alerts still give a widget, just an empty one, so a caller need not handle null.
    std::unique_ptr<QWidget> none(walletExtAlerts({}));
    EXPECT_TRUE(none->findChildren<QWidget*>().isEmpty());
    // The registry holds a pointer to the local translator, so the binding has to go before this
    // function returns.
    Registry::instance().clear();
}

}  // namespace
}  // namespace zk
