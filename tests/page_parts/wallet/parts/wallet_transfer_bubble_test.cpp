// The chat transfer card's bubble and detail sheet: what the bubble shows for
// own and peer cards, cards of unknown nets and texts that are no card, that
// its size never follows the verdict, and the detail's notices, ownership line
// and explorer link against the registered addresses.
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_transfer_bubble.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_transfer_bubble_test {

// Runs card texts through the parser, the bubble's look and the detail sheet against one fixed
// configuration. cardText() makes the input, served() supplies the configuration and
// registeredAs() the user's addresses. The fixture owns the cache, the configuration holder and
// the clock, and deps() passes pointers to them, so a detail must not outlive the fixture. No
// translator is bound here, and expected texts are plain translation keys.
const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");

// One net with one network and one token, so a card that names anything else has nothing to match.
WalletConfig config() {
    WalletConfig c;
    c.network = QStringLiteral("mainnet");
    c.nets = {WalletNet::mainnet};
    WalletNetwork eth;
    eth.key = QStringLiteral("eth");
    eth.name = QStringLiteral("Ethereum");
    eth.family = QStringLiteral("evm");
    eth.chainId = 1;
    eth.native.symbol = QStringLiteral("ETH");
    eth.native.decimals = 18;
    WalletToken usdt;
    usdt.symbol = QStringLiteral("USDT");
    usdt.contract = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    usdt.decimals = 6;
    usdt.coingecko = QStringLiteral("tether");
    eth.tokens = {usdt};
    c.networks = {eth};
    return c;
}

// The defaults give a card that matches config(). An empty net leaves the field out altogether
// instead of writing an empty string, and another symbol keeps the same contract, which makes the
// mismatch case.
QString cardText(const char* net = "mainnet", const char* symbol = "USDT") {
    Json j{{"v", 1}};
    if (*net) j["net"] = net;
    j["chain"] = "evm";
    j["network"] = "eth";
    // Lower case here but mixed case in config(), so the own card stays without a badge only if
    // the comparison ignores case.
    j["contract"] = "0xdac17f958d2ee523a2206206994597c13d831ec7";
    j["symbol"] = symbol;
    // In the token's smallest units: with 6 decimals, 1500000 is shown as 1.5.
    j["amount"] = "1500000";
    j["decimals"] = 6;
    j["txid"] = "0x" + std::string(64, 'a');
    j["to"] = kTo.toStdString();
    return QString::fromStdString(j.dump());
}

// Gives the same configuration whichever net is asked for, and never suspends.
QCoro::Task<Reply<WalletConfig>> served(WalletNet) {
    co_return Reply<WalletConfig>{Result::fromSuccess(QStringLiteral("ok")), config()};
}

// The address is taken by value, because a coroutine keeps its own copy of such parameters, while
// a reference could outlive its string.
QCoro::Task<std::optional<QList<WalletAddressInfo>>> registeredAs(QString address, WalletNet) {
    co_return QList<WalletAddressInfo>{WalletAddressInfo{QStringLiteral("evm"), address, 0}};
}

QStringList badgeKeys(const WalletCardLook& look) {
    QStringList keys;
    for (const WalletCardBadge& b : look.badges) keys << b.key;
    return keys;
}

class WalletTransferBubbleTest : public ::testing::Test {
protected:
    // Selects the net before each test body, as the looks below read the configuration without
    // waiting for it.
    void SetUp() override { configs.use(WalletNet::mainnet); }
    WalletCardDeps deps(const QString& registered) {
        WalletCardDeps d;
        d.cards = &cards;
        d.configs = &configs;
        // Captures the address by value, since the function is called long after deps() has
        // returned.
        d.registered = [registered](WalletNet net) { return registeredAs(registered, net); };
        d.openUrl = [this](const QString& url) { opened << url; };
        return d;
    }
    // Declared before configs, which takes the address of its clock. Members are built in this
    // order and destroyed in reverse, so the clock outlives its user.
    ManualTime time;
    WalletCardCache cards;
    WalletCardConfig configs{&served, &time.clock};
    QStringList opened;
};

TEST_F(WalletTransferBubbleTest, TheBubbleMarksWhatThisDeviceCannotBackUp) {
    struct Case {
        const char* name;
        QString text;
        bool mine;
        QStringList badges;
        QString network;
    };
    // Only the own card whose token matches the configuration stays unmarked. A missing net and an
    // unconfigured one are treated alike: both badges, and the mismatch text in place of the
    // network name.
    const std::vector<Case> cases{
        {"own card of a configured token", cardText(), true, {}, QStringLiteral("Ethereum")},
        {"a peer's card", cardText(), false, {QStringLiteral("wallet_card_unverified")}, QStringLiteral("Ethereum")},
        {"own card with another symbol", cardText("mainnet", "USDC"), true, {QStringLiteral("wallet_card_unverified")},
         QStringLiteral("Ethereum")},
        {"no net", cardText(""), true,
         {QStringLiteral("wallet_card_unverified"), QStringLiteral("wallet_card_net_mismatch")},
         QStringLiteral("wallet_card_net_mismatch")},
        {"devnet", cardText("devnet"), false,
         {QStringLiteral("wallet_card_unverified"), QStringLiteral("wallet_card_net_mismatch")},
         QStringLiteral("wallet_card_net_mismatch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalletCardLook look = walletCardLook(c.text, c.mine, cards, configs);
        ASSERT_TRUE(look.valid);
        EXPECT_EQ(badgeKeys(look), c.badges);
        EXPECT_EQ(look.networkName, c.network);
        // The amount carries the symbol written in the card, even where it disagrees with the
        // configured token.
        EXPECT_EQ(look.amount, QStringLiteral("1.5 ") + QString::fromLatin1(c.text.contains(QLatin1String("USDC")) ? "USDC" : "USDT"));
        EXPECT_EQ(look.title, c.mine ? QStringLiteral("wallet_card_title_mine") : QStringLiteral("wallet_card_title_peer"));
    }
    // Parses as JSON but is no card. The look then holds only a text to show, without badges.
    const WalletCardLook invalid = walletCardLook(QStringLiteral("{\"v\":1.0}"), false, cards, configs);
    EXPECT_FALSE(invalid.valid);
    EXPECT_EQ(invalid.invalidText, QStringLiteral("wallet_card_invalid"));
    EXPECT_TRUE(invalid.badges.isEmpty());
}

// size() receives a flag, a font and the available width but no look, so a verdict that changes
// later cannot move the rows of the chat.
TEST_F(WalletTransferBubbleTest, TheBubblesSizeFollowsOnlyWhetherTheTextIsACardAndItPaintsEitherWay) {
    QFont font;
    const QSize card = wallet_transfer_bubble::size(true, font, 400);
    // The card is 260 wide where there is room for it, and takes the available width when that is
    // smaller, as with 120 below.
    EXPECT_EQ(card.width(), 260);
    EXPECT_LT(wallet_transfer_bubble::size(false, font, 400).height(), card.height());
    EXPECT_EQ(wallet_transfer_bubble::size(true, font, 120).width(), 120) << "a narrow list narrows the card";
    QImage image(card, QImage::Format_ARGB32);
    // A plain white ground makes any fill at the centre pixel visible to the check at the end.
    image.fill(Qt::white);
    QPainter p(&image);
    for (const QString& text : {cardText(), cardText("devnet"), QStringLiteral("not a card")})
        wallet_transfer_bubble::paint(&p, QRect(QPoint(), card), walletCardLook(text, false, cards, configs), font,
                                      {Qt::black, Qt::gray, Qt::blue, Qt::lightGray});
    // Painting has to be finished before the pixels are read.
    p.end();
    EXPECT_NE(image.pixel(card.width() / 2, card.height() / 2), QColor(Qt::white).rgb()) << "the card's fill was drawn";
}

TEST_F(WalletTransferBubbleTest, ThePeersCardSaysWhetherItPaidTheUsersRegisteredAddressAndLinksTheExplorer) {
    const std::shared_ptr<const WalletTransferCard> card = cards.parse(cardText());
    ASSERT_TRUE(card);
    for (const bool toUser : {true, false}) {
        SCOPED_TRACE(toUser ? "to the user" : "to someone else");
        // The registered address is lower-cased while the card keeps mixed case, so the match must
        // ignore case. The other address is 0x followed by forty 2s, which belongs to nobody in
        // this test.
        WalletCardDetail detail(*card, false, deps(toUser ? kTo.toLower() : QStringLiteral("0x") + QString(40, QLatin1Char('2'))));
        WalletCardDetailView view(detail);
        EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("wallet_card_peer_warning")));
        EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("wallet_card_unverified_detail")));
        EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("wallet_card_to_mine"))) << "nothing until the list is in";
        test::await(detail.loadRegistered());
        // Lets queued events run, so the view can take up the loaded list before it is searched.
        QCoreApplication::processEvents();
        // Once the list is in, exactly one of the two ownership lines is present, depending on the
        // address.
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("wallet_card_to_mine")) != nullptr, toUser);
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("wallet_card_to_not_mine")) != nullptr, !toUser);
        auto* txid = view.findChild<WalletAddressText*>(QStringLiteral("wallet_card_txid"));
        ASSERT_TRUE(txid);
        EXPECT_EQ(txid->value(), card->txid);
        EXPECT_EQ(view.findChild<WalletAddressText*>(QStringLiteral("wallet_card_to"))->value(), card->to);
        // In a narrow sheet the hash takes more lines instead of running out.
        EXPECT_GT(txid->heightForWidth(txid->fontMetrics().horizontalAdvance(card->txid) / 2), txid->heightForWidth(4000));
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("wallet_card_network"))->text(), QStringLiteral("Ethereum"));
        auto* explorer = view.findChild<QPushButton*>(QStringLiteral("wallet_card_explorer"));
        ASSERT_TRUE(explorer);
        explorer->click();
    }
    // The list belongs to the fixture and collects across both rounds, hence the same link twice:
    // it does not depend on whose address was paid.
    EXPECT_EQ(opened, QStringList(2, QStringLiteral("https://etherscan.io/tx/") + card->txid));
}

TEST_F(WalletTransferBubbleTest, TheDetailWarnsOfAnUnknownNetAndAMismatchedToken) {
    const auto card = cards.parse(cardText("", "USDT"));
    ASSERT_TRUE(card);
    // An own card, so the peer warning has to stay away while the warning about the net remains.
    WalletCardDetail own(*card, true, deps(kTo));
    WalletCardDetailView view(own);
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("wallet_card_peer_warning")));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("wallet_card_net_mismatch_detail")));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("wallet_card_explorer"))) << "no link without a configuration";
    // A net that is not known must not be presented as a testnet either.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("wallet_card_testnet_detail")));

    // The contract is still that of USDT, so only the symbol contradicts the configuration.
    const auto other = cards.parse(cardText("mainnet", "USDC"));
    WalletCardDetail mismatched(*other, true, deps(kTo));
    WalletCardDetailView mismatchView(mismatched);
    EXPECT_TRUE(mismatchView.findChild<QWidget*>(QStringLiteral("wallet_card_mismatch")));
    // deps() would supply an address, so the empty result shows that the load ends without storing
    // a list when the card is the user's own.
    test::await(mismatched.loadRegistered());
    EXPECT_FALSE(mismatched.registered().get()) << "an own card asks for no addresses";
}

}  // namespace wallet_transfer_bubble_test
}  // namespace zk::test
