/*
 * Drives the token editor of the chain settings against a peer that records the request bodies it
 * receives. The fixture supplies the editor's outside world: questions, toasts, closing, icon
 * picking and uploading are lambdas that log their calls and answer from fields a test sets
 * beforehand. Each test loads a model, builds an editor over one network and checks its errors,
 * the bodies sent and the model afterwards. An editor gets its token when it is built, so a later
 * state needs a new editor.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_token_editor.h"

#include <QBuffer>
#include <QImage>

namespace zk {
namespace {

// Encodes a real image in memory, so the bytes begin as a PNG does and pass the editor's check of
// the content. The buffer must be open for writing before save() can write into it.
QByteArray pngBytes() {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

class SysChainTokenTest : public test::SysChainModelTest {
protected:
    QStringList asked;
    // Consumed from the front, one for each question. With the list empty a question is answered
    // with no, so a test that forgets to set it cannot confirm by accident.
    QList<bool> answers;
    QStringList toasts;
    QStringList iconErrors;
    QList<SysChainIconFile> uploaded;
    std::optional<SysChainIconFile> picked;
    // Answers every upload with this text; resetting it to nullopt makes the upload fail.
    std::optional<QString> reference = QStringLiteral("wallet_icon/new.png");
    int closed = 0;

    // Builds an editor for a new token when tokenid is nullopt, and otherwise for the matching
    // token the model shows at this moment. With a tokenid, the network must be one the model
    // shows, because its tokens are read without a check. A tokenid that matches none leaves the
    // token empty, as for a new one.
    std::unique_ptr<SysChainTokenEditor> editor(SysChainModel& m, const char* networkid, std::optional<QString> tokenid) {
        SysChainSheetDeps d;
        d.ask = [this](QString title, QString content, QString label) {
            asked << title + "|" + content + "|" + label;
            return readyTask(answers.isEmpty() ? false : answers.takeFirst());
        };
        d.toast = [this](QString t) { toasts << t; };
        d.close = [this] { ++closed; };
        SysChainIconDeps icon;
        icon.pick = [this] { return readyTask(picked); };
        icon.upload = [this](SysChainIconFile f) {
            uploaded << f;
            return readyTask(reference);
        };
        icon.error = [this](QString t) { iconErrors << t; };
        std::optional<SysChainToken> token;
        const QString net = QString::fromLatin1(networkid);
        const std::optional<SysChainNetwork> shownNet = shown(m).network(net);
        if (tokenid)
            for (const SysChainToken& t : shownNet->tokens)
                if (t.tokenid == *tokenid) token = t;
        return std::make_unique<SysChainTokenEditor>(&m, net, token, std::move(d), std::move(icon));
    }
};

TEST_F(SysChainTokenTest, ANewTokenWithAnUploadedIcon) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, "11", std::nullopt);
    e->symbol = "EURC";
    e->contract = "0x08210F9170F89Ab7658F0B5E3fF39b0E03C594D4";
    // A new token starts without decimals, which must be typed.
    EXPECT_EQ(e->firstError(), "sys_chain_decimals_invalid");
    // While firstError() reports something, save() fails.
    EXPECT_FALSE(test::await(e->save()));
    e->decimals = "6";
    // A file that is no PNG or WebP is refused before any upload.
    picked = SysChainIconFile{QByteArray("GIF89a-not-an-icon"), {}};
    EXPECT_FALSE(test::await(e->pickIcon()));
    EXPECT_EQ(iconErrors, (QStringList{"sys_chain_icon_invalid"}));
    // The refusal came from the editor itself: the upload lambda logs each file it gets and was
    // not reached.
    EXPECT_TRUE(uploaded.isEmpty());
    // A failed upload keeps what was there.
    picked = SysChainIconFile{pngBytes(), {}};
    reference.reset();
    EXPECT_FALSE(test::await(e->pickIcon()));
    EXPECT_EQ(iconErrors.last(), "sys_chain_icon_upload_failed");
    // The new token had no icon before, so keeping what was there means it is still empty.
    EXPECT_EQ(e->icon(), "");
    reference = QStringLiteral("wallet_icon/eurc.png");
    ASSERT_TRUE(test::await(e->pickIcon()));
    // The picked file left ext empty, so the editor filled it in before uploading.
    EXPECT_EQ(uploaded.last().ext, "png");
    EXPECT_EQ(e->icon(), "wallet_icon/eurc.png");
    EXPECT_FALSE(e->iconBusy());
    ASSERT_TRUE(test::await(e->save()));
    const Json sent = chain.bodies.value("/admin/walletnode/token/save").last();
    // The id "0" goes out for a token that does not exist yet; the edit of an existing one below
    // sends its own id.
    EXPECT_EQ(sent["tokenid"], "0");
    EXPECT_EQ(sent["icon"], "wallet_icon/eurc.png");
    EXPECT_EQ(sent["display"], Json(1));
    EXPECT_EQ(sent["seq"], Json(0));
    EXPECT_EQ(sent["bridge"], "");
    // Typed as the text "6", sent as a number.
    EXPECT_EQ(sent["decimals"], Json(6));
    EXPECT_EQ(toasts, (QStringList{"saved"}));
    EXPECT_EQ(closed, 1);
    bool stored = false;
    // Read from the model without another load() here, so a successful save also has to bring the
    // new token into it.
    const std::optional<SysChainNetwork> net = shown(*m).network("11");
    for (const SysChainToken& t : net->tokens) stored = stored || (t.symbol == "EURC" && t.icon == "wallet_icon/eurc.png");
    EXPECT_TRUE(stored);
}

TEST_F(SysChainTokenTest, TheFamilyDecidesDecimalsAndContracts) {
    auto m = loaded();
    ASSERT_TRUE(m);
    struct Case {
        const char* network;
        const char* contract;
        const char* decimals;
        std::optional<QString> error;
    } cases[] = {
        {"4", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", "19", QStringLiteral("sys_chain_decimals_invalid")},
        {"4", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", "18", std::nullopt},
        {"1", "0xdAC17F958D2ee523a2206206994597C13D831ec7", "36", std::nullopt},
        {"1", "0xdAC17F958D2ee523a2206206994597C13D831ec7", "37", QStringLiteral("sys_chain_decimals_invalid")},
        {"3", "bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh", "8", QStringLiteral("sys_chain_contract_invalid")},
    };
    // The limits are tried on both sides: network 4 takes 18 decimals and refuses 19, network 1
    // takes 36 and refuses 37. Network 3 refuses the contract although its 8 decimals are in
    // order.
    for (const Case& c : cases) {
        auto e = editor(*m, c.network, std::nullopt);
        e->symbol = "TKN";
        e->contract = c.contract;
        e->decimals = c.decimals;
        EXPECT_EQ(e->firstError(), c.error) << c.network << " " << c.decimals;
    }
}

TEST_F(SysChainTokenTest, BridgeIconAndState) {
    auto m = loaded();
    ASSERT_TRUE(m);
    (*chain.network("1"))["tokens"][0]["bridge"] = "wormhole";
    // The bridge was changed directly in the peer, so the model has to load again before an editor
    // can see it.
    test::await(m->load());
    auto e = editor(*m, "1", QStringLiteral("1"));
    QStringList bridges;
    for (const auto& [value, label] : e->bridgeOptions()) bridges << value;
    EXPECT_EQ(bridges, (QStringList{"_official", "binance", "wormhole"}));
    // Disabling asks with the symbol; refused, nothing is sent.
    answers = {false};
    EXPECT_FALSE(test::await(e->setEnabled(false)));
    EXPECT_EQ(asked.last(), "sys_chain_token_disable_title|sys_chain_token_disable_desc|sys_chain_disable_verb");
    EXPECT_TRUE(chain.bodies.value("/admin/walletnode/token/state").isEmpty());
    // Once edited (the icon cleared), the state waits for the save.
    e->pickBridge("_official");
    e->clearIcon();
    answers = {true};
    EXPECT_FALSE(test::await(e->setEnabled(false)));
    // Still the one question from before: the edited editor refused without asking, although a yes
    // was waiting.
    EXPECT_EQ(asked.size(), 1);
    ASSERT_TRUE(test::await(e->save()));
    const Json sent = chain.bodies.value("/admin/walletnode/token/save").last();
    // The choice "_official" exists in the options only; the request carries it as an empty
    // bridge.
    EXPECT_EQ(sent["bridge"], "");
    EXPECT_EQ(sent["icon"], "");
    EXPECT_EQ(sent["tokenid"], "1");
    // Starts from the saved token with no edits pending, so its state may be changed at once.
    auto again = editor(*m, "1", QStringLiteral("1"));
    answers = {true};
    ASSERT_TRUE(test::await(again->setEnabled(false)));
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/token/state").last()["state"], Json(0));
    EXPECT_EQ(toasts.last(), "sys_chain_node_disabled");
    auto off = editor(*m, "1", QStringLiteral("1"));
    EXPECT_FALSE(off->enabled());
    ASSERT_TRUE(test::await(off->setEnabled(true)));
    EXPECT_EQ(toasts.last(), "sys_chain_node_enabled");
    // Two questions in all, both for disabling: the refused one and the accepted one. Enabling
    // asks nothing.
    EXPECT_EQ(asked.size(), 2);
}

}  // namespace
}  // namespace zk
