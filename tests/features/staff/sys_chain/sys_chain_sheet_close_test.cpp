// How the chain catalogue's sheets close by Escape and by a tap outside them:
// the node and token sheets leave through their editor (at once when nothing
// is unsaved, after the discard question when something is, not at all while
// a write runs); the API key sheet closes freely, but not while its key is
// being sent.
#include "core/keep_captures.h"
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/ui/sys_chain_node_sheet.h"
#include "features/staff/sys_chain/ui/sys_chain_provider_view.h"
#include "features/staff/sys_chain/ui/sys_chain_token_sheet.h"
#include "core/uncaught_error.h"
#include "support/kit_fakes.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QTest>

namespace zk {
namespace {

enum class Kind { node, token, key };
enum class Before { clean, edited, busy };

class SysChainSheetCloseTest : public test::SysChainModelTest {
protected:
    void SetUp() override {
        test::SysChainModelTest::SetUp();
        window.resize(420, 820);
        window.show();
    }
    void TearDown() override { settle(); }
    // A write or a key held by a case ends, and its sheet goes, before the next case.
    void settle() {
        keyGate.release();
        listHeld = false;
        Q_EMIT listGate.changed();
        while (host.closeTop()) {
        }
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SysChainSheetDeps sheetDeps() {
        SysChainSheetDeps d;
        d.ask = [this](QString title, QString, QString) {
            asked << title;
            return readyTask(false);
        };
        d.toast = [](QString) {};
        return d;
    }

    // Opens the sheet of kind and brings it to before; the entry it is on.
    OverlayEntry* open(SysChainModel* m, Kind kind, Before before) {
        const SysChainNetwork eth = *shown(*m).network("1");
        switch (kind) {
            case Kind::node: {
                showSysChainNodeSheet(&window, m, eth.networkid, eth.nodes.first(), 1, sheetDeps());
                SysChainNodeEditor& e = window.findChild<SysChainNodeSheetBody*>()->editor();
                if (before == Before::edited) e.touch();
                if (before == Before::busy) e.startSave();
                busy = [&e] { return e.busy(); };
                break;
            }
            case Kind::token: {
                showSysChainTokenSheet(&window, m, eth.networkid, eth.tokens.first(), sheetDeps(), {});
                SysChainTokenEditor& e = window.findChild<SysChainTokenSheetBody*>()->editor();
                if (before == Before::edited) e.touch();
                if (before == Before::busy) e.startSave();
                busy = [&e] { return e.busy(); };
                break;
            }
            case Kind::key: {
                auto submit = keepCaptures([this](QString) -> QCoro::Task<bool> {
                    co_await keyGate.pass();
                    co_return true;
                });
                runDetached([](SysChainSheetCloseTest* self, QCoro::Task<bool> shown) -> QCoro::Task<> {
                    self->keyAnswer = co_await std::move(shown);
                }(this, showSysChainKeySheet(&window, false, std::move(submit))), QStringLiteral("key sheet"));
                auto* entry = window.findChild<SysChainKeyEntry*>();
                if (before != Before::clean) entry->type(QStringLiteral("k3y-typed"));
                if (before == Before::busy) entry->startSubmit();
                busy = [entry] { return entry->busy(); };
                break;
            }
        }
        return host.top();
    }

    QWidget window;
    OverlayHost host{&window};
    test::ReplyGate keyGate;
    std::optional<bool> keyAnswer;
    std::function<bool()> busy;
    QStringList asked;
};

TEST_F(SysChainSheetCloseTest, EscapeAndATapOutsideCloseEachSheetAsItAllows) {
    struct Case {
        Kind kind;
        Before before;
        bool closes;
        bool asks;
    } cases[] = {
        {Kind::node, Before::clean, true, false},
        {Kind::node, Before::edited, false, true},  // the question is turned down
        {Kind::node, Before::busy, false, false},
        {Kind::token, Before::clean, true, false},
        {Kind::token, Before::edited, false, true},
        {Kind::token, Before::busy, false, false},
        {Kind::key, Before::clean, true, false},
        {Kind::key, Before::edited, true, false},  // typed but unsent: closes, asking nothing
        {Kind::key, Before::busy, false, false},
    };
    auto m = loaded();
    ASSERT_TRUE(m);
    for (const Case& c : cases) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", before " << int(c.before)
                                            << (escape ? ", Escape" : ", tap outside"));
            asked.clear();
            keyAnswer.reset();
            keyGate.held = true;
            listHeld = c.before == Before::busy;  // a write stays in flight while its reload waits
            QPointer<OverlayEntry> entry = open(m.get(), c.kind, c.before);
            ASSERT_TRUE(entry);
            ASSERT_EQ(busy(), c.before == Before::busy);
            if (escape) QTest::keyClick(entry, Qt::Key_Escape);
            else QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(4, 4));  // the barrier above the sheet
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(!entry || entry->isFinished(), c.closes);
            EXPECT_EQ(asked.size(), c.asks ? 1 : 0);
            if (c.kind == Kind::key && c.closes) EXPECT_EQ(keyAnswer, std::optional<bool>(false));
            settle();
        }
    }
}

}  // namespace
}  // namespace zk
