// The address sheet, the evidence sheet and the chat picker as a user meets
// them: which tiles may be tapped, chat evidence offered only where it can be
// signed, the picker's rows, ticks and confirm; pictures in the dark skin
// (ZK_TEST_SHOTS, docs/screens/shop/refund).
#include "services/shop/refund/ui/shop_refund_evidence_sheets.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_evidence_forms.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_evidence_sheets_test_detail {

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

Json ok(Json value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}}; }

// The milliseconds sit above 21 low bits, so a larger n gives a larger and later id. The qint64 is
// needed because the shifted value, about 6.5e16, is far beyond 32 bits. The id depends on n
// alone, so a test can rebuild it with any sender and text.
ChatMessage chat(qint64 n, const QString& from, const QString& text) {
    ChatMessage m;
    // About a year after the ids' epoch, ten minutes apart.
    m.id = QString::number((qint64(31'000'000'000) + n * 600'000) << 21);
    m.fromsn = from;
    m.content = text;
    return m;
}

}  // namespace shop_refund_evidence_sheets_test_detail

namespace esd = shop_refund_evidence_sheets_test_detail;

class ShopRefundEvidenceSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& theme = themeDataOf(Skins::dark);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // The widget goes first, while the themes and the translator it was built with are still
    // registered. The translator is a member bound by pointer, so it has to be unbound before the
    // fixture dies.
    void TearDown() override {
        shown.reset();
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // Takes ownership of the widget and deletes the one shown before, so pointers got from child()
    // are invalid after the next call. Running the pending events lets the layout settle before
    // anything is looked up.
    QWidget* show(QWidget* w, int height = 640) {
        shown.reset(w);
        w->resize(420, height);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    template <typename W>
    W* child(const QString& name) {
        // Searches the whole tree below the shown widget and gives null when no child has both the
        // type and the name.
        return shown->findChild<W*>(name);
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    void picture(const QString& name) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->grab().save(shotPath(name)));
    }

    esd::EnglishTexts texts;
    std::unique_ptr<QWidget> shown;
    int reads = 0;
    // The address list path yields the account's own address; other paths yield two external ones
    // that differ in wallet and kind. The counter rises for both, so a test can prove that no read
    // took place.
    ShopPayApi pay{[this](QString path, Json, bool) -> QCoro::Task<Result> {
        ++reads;
        if (path == QLatin1String("/wallet/address/list"))
            co_return Result::fromMap(esd::ok(Json::array({Json{{"chain", "evm"}, {"address", "0x9858effd232b4033e47d90003d41ec34ecaeda94"}, {"visibility", 1}}})));
        co_return Result::fromMap(esd::ok(Json::array(
            {Json{{"address", "0x2222222222222222222222222222222222222222"}, {"wallet", "lumen"}, {"kind", 1}, {"verify_chain", 1}, {"source", 1}},
             Json{{"address", "0x3333333333333333333333333333333333333333"}, {"wallet", "safe"}, {"kind", 2}, {"verify_chain", 1}, {"source", 1}}})));
    }};
};

TEST_F(ShopRefundEvidenceSheetsTest, TheAddressSheetOffersOnlyWhatThisDeviceCanSign) {
    ShopRefundProofs::Ports ports;
    ports.pay = &pay;
    ShopRefundProofs proofs(ports);
    // The port says yes to whatever it is asked, yet the kind 2 address is expected to stay
    // disabled below, so this answer alone does not make a tile usable.
    proofs.extCanSign = [](const ExtAddress&) { return true; };
    ShopCryptoInfo net;
    net.networkId = "3";
    net.family = "evm";
    net.name = "Ethereum";
    net.symbol = "USDT";
    ShopRefundAddrForm::Deps deps;
    deps.proofs = &proofs;
    auto* form = new ShopRefundAddrForm({"12", "701", "907", true, 2, 0, net}, deps);
    show(shopRefundAddrSheet(form));
    // The reads finish in the event loop, so the tiles are not there right after show(). One
    // external tile is awaited; the assert below then requires the other two to be present as
    // well.
    ASSERT_TRUE(spinUntil([&] { return child<QPushButton>("shopr_addr_0x3333333333333333333333333333333333333333"); }));
    auto* own = child<QPushButton>("shopr_addr_0x9858effd232b4033e47d90003d41ec34ecaeda94");
    auto* ext = child<QPushButton>("shopr_addr_0x2222222222222222222222222222222222222222");
    ASSERT_TRUE(own && ext);
    EXPECT_FALSE(own->isEnabled());  // no vault on this device
    EXPECT_FALSE(child<QPushButton>("shopr_addr_0x3333333333333333333333333333333333333333")->isEnabled());
    EXPECT_TRUE(ext->isChecked());  // the one usable address is preselected
    EXPECT_TRUE(child<QPushButton>("shopr_addr_ok")->isEnabled());
    EXPECT_TRUE(child<QWidget>("shopr_addr_change_desc"));
    ASSERT_NO_FATAL_FAILURE(picture("shopr_addr_sheet_dark"));

    // Without the leg's network nothing is read.
    reads = 0;
    // This deletes the first sheet, so own and ext must not be used from here on.
    show(shopRefundAddrSheet(new ShopRefundAddrForm({"12", "701", "907", false, 0, 0, std::nullopt}, deps)));
    EXPECT_TRUE(child<QWidget>("shopr_addr_no_net"));
    EXPECT_FALSE(child<QPushButton>("shopr_addr_ok")->isEnabled());
    EXPECT_EQ(reads, 0);
}

TEST_F(ShopRefundEvidenceSheetsTest, ChatEvidenceIsOfferedOnlyWhereItCanBeSigned) {
    ShopImEvidence ev;
    // Three outcomes are told apart: the button, a note that it is off, or neither of them when
    // there is no other party whose chat could be shown.
    const struct {
        const char* what;
        QString peerSn;
        bool identity;
        bool button, off;
    } cases[] = {
        {"identity here", "61000009", true, true, false},
        {"identity elsewhere", "61000009", false, false, true},
        {"other party unknown", "", true, false, false},
    };
    for (const auto& c : cases) {
        // The reference stays valid because the table outlives the loop, even if the probe runs
        // after this statement.
        ev.identityReady = [&c](QString) -> QCoro::Task<bool> { co_return bool(c.identity); };
        ShopDisputeEvidenceForm::Deps deps;
        deps.evidence = &ev;
        auto* form = new ShopDisputeEvidenceForm({"9001", "880001", false, 2, "61000002", c.peerSn, "Kopi"}, deps);
        show(shopDisputeEvidenceSheet(form));
        // Button and note are checked once the identity probe has reported. With an empty peer the
        // wait ends at once, as that case expects neither.
        ASSERT_TRUE(spinUntil([&] { return form->imProbed()() || c.peerSn.isEmpty(); }));
        EXPECT_EQ(child<QPushButton>("shopd_ev_im") != nullptr, c.button) << c.what;
        EXPECT_EQ(child<QWidget>("shopd_ev_im_off") != nullptr, c.off) << c.what;
        if (c.identity && c.button) ASSERT_NO_FATAL_FAILURE(picture("shopd_ev_sheet_dark"));
    }
}

TEST_F(ShopRefundEvidenceSheetsTest, ThePickerListsUsableMessagesAndConfirmsTheTicked) {
    ShopImEvidence ev;
    const QString me = "61000002", peer = "61000009";
    // A request with an anchor asks for a further page and gets an empty one; without that branch
    // the same four messages would be handed out again. The fourth message comes from neither
    // party and must be left out of the rows.
    ev.loader = [&](QString, QString anchor) -> QCoro::Task<QList<ChatMessage>> {
        if (!anchor.isEmpty()) co_return QList<ChatMessage>{};
        co_return QList<ChatMessage>{esd::chat(1, peer, "Hello, is the kettle still in stock?"),
                                     esd::chat(2, ChatMessage::kMe, "Yes, it ships today."),
                                     esd::chat(3, peer, "It arrived with a cracked lid | see photo"),
                                     esd::chat(4, "61000077", "a third person's line")};
    };
    std::optional<QList<ShopImMsg>> answer;
    // Kept apart from the answer, since an empty answer is also what leaving the picker reports;
    // the flag shows that the callback ran at all.
    bool answered = false;
    auto* state = new ShopImEvidencePickerState(&ev, me, peer, "Kopi Kampung");
    show(new ShopImEvidencePicker(state, [&](std::optional<QList<ShopImMsg>> chosen) {
             answered = true;
             answer = chosen;
         }),
         720);
    const QString third = esd::chat(3, peer, "").id;
    ASSERT_TRUE(spinUntil([&] { return child<QWidget>("shopd_im_msg_" + third); }));
    // Checked after the third row has appeared, so its absence means that it was filtered and not
    // that it is still loading.
    EXPECT_FALSE(child<QWidget>("shopd_im_msg_" + esd::chat(4, peer, "").id));
    EXPECT_TRUE(child<QPushButton>("shopd_im_older"));
    EXPECT_FALSE(child<QPushButton>("shopd_im_ok")->isEnabled());
    child<QWidget>("shopd_im_msg_" + third)->findChild<QCheckBox*>()->click();
    // Lets the picker react to the tick; the confirm button is then looked up afresh in case it
    // was rebuilt.
    QCoreApplication::processEvents();
    ASSERT_TRUE(child<QPushButton>("shopd_im_ok")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(picture("shopd_im_page_dark"));
    child<QPushButton>("shopd_im_ok")->click();
    ASSERT_TRUE(answered && answer);
    ASSERT_EQ(answer->size(), 1);
    EXPECT_EQ(answer->first().msgid, third);

    // The picker is still shown after confirming, as the callback here does not close it. Going
    // back calls the same callback again, this time without a value, which replaces the earlier
    // choice.
    answered = false;
    child<QPushButton>("shopd_im_back")->click();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);
}

}  // namespace zk::test
