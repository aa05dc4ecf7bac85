/*
 * Drives ShopAdminListController against answers made in process and checks the rows, toasts and
 * scope it ends up with. Fixture wires the controller's read, write and dictionary callbacks to a
 * Server that the test can alter between calls, while BigTree feeds it a generated tree whose rows
 * can also be computed in one go for comparison. Reloads and writes run as coroutines, so a test
 * changes the server, starts the action and spins the event loop until the controller shows the
 * result. Without a bound Translator the expected texts are the bare keys; two tests bind one that
 * puts parameters in.
 */
#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include "core/registry.h"
#include "core/net/not_known.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk {
namespace shop_admin_list_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

// The catalogue server answered in process, as the staff member; writes held until released.
struct Server {
    peer::AdminPeer staff;
    // Built with the address of staff, so staff has to stay declared above it. Replacing the value
    // of staff in place, as the failed reload test does, keeps this pointer good.
    peer::ShopAdminPeer admin{&staff};
    // One release function for each write now parked; calling it lets that write go on to the
    // server.
    QList<std::function<void()>> held;
    bool hold = false;
    bool loseAnswer = false;  // a write is made, its answer never comes
    Server() {
        staff.setStaff(kStaff, {});
        admin.seedDemo();
    }
    // Answers synchronously, with a new session for the staff member on each call, so no session
    // state carries over between calls.
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kStaff;
        return Result::fromMap(admin.answer(path, body, s).map);
    }
};

// The parameters are taken by value so that the coroutine's frame owns them; the shared pointer
// keeps the server alive until the answer is out.
QCoro::Task<Result> post(std::shared_ptr<Server> s, QString path, Json body) { co_return s->call(path, body); }

// Ends in one of three ways: refused when the server says no, unknown when the answer is to be
// lost, otherwise done with the returned value. Refusal is tested first, so loseAnswer affects
// only writes that the server accepted.
QCoro::Task<WriteOutcome<Json>> write(std::shared_ptr<Server> s, QString path, Json body) {
    if (s->hold) {
        // The promise is shared by the release function and this coroutine, so it outlives
        // whichever of them goes first. The body reaches the server only after the gate opens, so
        // a held write has changed nothing yet.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        s->held.append([gate] { gate->finish(); });
        co_await gate->future();
    }
    const Result r = s->call(path, body);
    if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
    // The call above has already changed the server's data here; only the caller is kept from
    // knowing it.
    if (s->loseAnswer) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
    co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
}

struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<ShopAdminListController> list;
    QStringList toasts;

    explicit Fixture(bool templateMode = false) {
        ShopAdminApi::Ops ops;
        // The callbacks copy this pointer and not the fixture's this, so a coroutine still running
        // shares ownership of the server.
        auto s = server;
        ops.post = [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); };
        ops.write = [s](QString path, Json body) { return write(s, std::move(path), std::move(body)); };
        ShopAdminListDeps deps;
        deps.dict = [s]() -> QCoro::Task<Result> {
            // The dictionary is read straight from the peer and not through call(), so it needs no
            // session and is answered even when the staff member is no longer known.
            co_return Result::fromMap(Json{{"state", 1}, {"value", s->admin.dictDetail()}});
        };
        deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
        deps.templateMode = templateMode;
        deps.toast = [this](QString text, MessageType) { toasts << text; };
        list = std::make_unique<ShopAdminListController>(std::move(deps));
        list->onInit();
        // The constructor returns only once the first load has ended, in success or failure, so
        // each test starts from a settled list.
        EXPECT_TRUE(test::spinUntil([this] { return list->loadState().get() != LoadState::loading; }));
    }
    std::optional<ShopAdminRow> row(const QString& id) const {
        for (const ShopAdminRow& r : list->rows())
            if (r.node.id == id) return r;
        return std::nullopt;
    }
};

TEST(ShopAdminList, CategoryRowsShowStatusInheritanceFlagsAgesAndBans) {
    Fixture f;
    ASSERT_EQ(f.list->loadState().get(), LoadState::ready);
    EXPECT_EQ(f.list->rows().size(), 13);
    // Food & Drinks has status 1; Wine & Spirits its own 2 with an age and bans; Coffee inherits 1.
    EXPECT_EQ(f.row("1")->subtitle, "dict_id · shop_cat_status_1");
    EXPECT_EQ(f.row("11")->subtitle, "dict_id · shop_admin_status_inherit");
    EXPECT_EQ(f.row("13")->subtitle,
              "dict_id · shop_cat_status_2 · shop_admin_sensitive · shop_admin_age_n · shop_admin_country_ban");
    EXPECT_EQ(f.row("22")->subtitle, "dict_id · shop_admin_banned");
    // A child of a top category is indented 24 further than its parent: 16 for category 1, 40 for
    // category 11.
    EXPECT_EQ(f.row("11")->indent, 40);
    EXPECT_EQ(f.row("1")->indent, 16);
    EXPECT_TRUE(f.toasts.isEmpty());
}

// Texts with their parameters put in, as the app's translator does.
class ParamTexts : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const QMap<QString, QString> texts{{"dict_id", "ID @id (@id)"}, {"shop_admin_age_n", "@n+"}, {"shop_scope_banner", "@name"}};
        QString out = texts.value(key, key);
        // Replaces each occurrence of a parameter, so "ID @id (@id)" with id 13 becomes "ID 13
        // (13)". A key without an entry in texts comes back as itself.
        for (auto it = params.begin(); it != params.end(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
        return out;
    }
};

TEST(ShopAdminList, EveryRowShowsItsOwnIdAndAge) {
    ParamTexts texts;
    // The registry is given a raw pointer to a local. The inner block destroys the fixture while
    // the translator is still bound, and the binding is cleared before texts goes out of scope.
    Registry::instance().bind<Translator>(&texts);
    {
        Fixture f;
        f.server->admin.metas.insert("41", Json{{"dictitem", "41"}, {"version", "1"}, {"min_age", 16}});
        f.list->reload();
        ASSERT_TRUE(test::spinUntil([&] { return f.row("41") && f.row("41")->subtitle.contains("16+"); }));
        ASSERT_FALSE(f.list->rows().isEmpty());
        for (const ShopAdminRow& r : f.list->rows())
            EXPECT_TRUE(r.subtitle.startsWith(QStringLiteral("ID %1 (%1)").arg(r.node.id))) << r.subtitle.toStdString();
        EXPECT_EQ(f.row("13")->subtitle, "ID 13 (13) · shop_cat_status_2 · shop_admin_sensitive · 18+ · shop_admin_country_ban");
        // One plus sign means one age in the subtitle: the 16+ just inserted and no other
        // category's age beside it.
        EXPECT_EQ(f.row("41")->subtitle.count("+"), 1);
    }
    Registry::instance().bind<Translator>(nullptr);
}

// A generated tree of tops, groups and leaves (names "Top 1", "Group 2", "Leaf 3"), its
// metadata and scope, answered at once; changed between reloads.
struct BigTree {
    int tops = 5, groups = 4, leaves = 25;
    QHash<int, int> status;
    QHash<int, int> minAge;
    int scopeRoot = 0;
    // With the defaults this is 5 * (1 + 4 * (1 + 25)) = 525 categories, 105 under and including
    // each top.
    int total() const { return tops * (1 + groups * (1 + leaves)); }
    Json detail() const {
        Json items = Json::array(), en = Json::object();
        // Ids are handed out in reading order, parent before children, so a category's row index
        // is its id less one. The tops are 1, 106, 211 and so on, and the first group of each
        // comes right after it.
        int next = 1;
        for (int t = 0; t < tops; ++t) {
            const std::string top = std::to_string(next++);
            en[top] = "Top " + top;
            Json groupItems = Json::array();
            for (int g = 0; g < groups; ++g) {
                const std::string group = std::to_string(next++);
                en[group] = "Group " + group;
                Json leafItems = Json::array();
                for (int l = 0; l < leaves; ++l) {
                    const std::string leaf = std::to_string(next++);
                    en[leaf] = "Leaf " + leaf;
                    leafItems.push_back(Json{{"id", leaf}, {"state", 1}});
                }
                groupItems.push_back(Json{{"id", group}, {"state", 1}, {"children", leafItems}});
            }
            items.push_back(Json{{"id", top}, {"state", 1}, {"children", groupItems}});
        }
        return Json{{"data", {{"items", items}}}, {"names", {{"en", en}}}};
    }
    Json metas() const {
        Json out = Json::array();
        for (int id = 1; id <= total(); ++id) {
            if (!status.contains(id) && !minAge.contains(id)) continue;
            // A category with only one of the two settings is sent with 0 for the other: id 3 has
            // min_age 18 and status 0.
            out.push_back(Json{{"dictitem", std::to_string(id)}, {"version", "1"}, {"status", status.value(id)}, {"min_age", minAge.value(id)}});
        }
        return Json{{"metas", out}};
    }
    Json scope() const { return Json{{"root_catid", std::to_string(scopeRoot)}, {"version", 1}}; }
    // The rows as made from the whole tree at once.
    QList<ShopAdminRow> rowsAtOnce() const {
        // The reference the controller is measured against: the same rows from the same three
        // answers, with no reading in parts.
        return shopAdminRows(ShopAdminNode::flatten(detail()), ShopMetaList::fromJson(metas()), ShopMallScope::fromJson(scope()), false);
    }
};

// Nothing is awaited inside, so a caller gets its answer without a turn of the event loop. The
// long tree test relies on this when it expects ready straight after onInit().
QCoro::Task<Result> answered(Json value) { co_return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }

std::unique_ptr<ShopAdminListController> bigList(std::shared_ptr<BigTree> t) {
    ShopAdminApi::Ops ops;
    // The tree is shared with the test and read anew at each request, so a change to its fields
    // takes effect at the next reload.
    ops.post = [t](QString path, Json, bool) { return answered(path.endsWith(QLatin1String("scope/get")) ? t->scope() : t->metas()); };
    ShopAdminListDeps deps;
    deps.dict = [t] { return answered(t->detail()); };
    deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
    return std::make_unique<ShopAdminListController>(std::move(deps));
}

void expectSameRows(const QList<ShopAdminRow>& got, const QList<ShopAdminRow>& want) {
    // A fatal failure leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].node.id, want[i].node.id) << i;
        EXPECT_EQ(got[i].title, want[i].title) << i;
        EXPECT_EQ(got[i].subtitle, want[i].subtitle) << i;
        EXPECT_EQ(got[i].indent, want[i].indent) << i;
    }
}

// A long tree gives its first rows without the rest read; the rest follows over the
// later turns, statuses inherited and the scope's subtree told across the parts as
// if read at once, and a reload in the middle leaves nothing of the tree before it.
TEST(ShopAdminList, ALongTreeIsReadInPartsWithTheRowsOfAWholeReading) {
    ParamTexts texts;
    Registry::instance().bind<Translator>(&texts);
    {
        auto t = std::make_shared<BigTree>();
        t->status = {{1, 1}, {107, 2}};       // the first top, and the second top's first group
        t->minAge = {{3, 18}, {400, 16}};
        t->scopeRoot = 212;                    // the third top's first group
        auto list = bigList(t);
        list->onInit();  // answered at once
        ASSERT_EQ(list->loadState().get(), LoadState::ready);
        const QList<ShopAdminRow> want = t->rowsAtOnce();
        ASSERT_EQ(want.size(), t->total());
        ASSERT_NO_FATAL_FAILURE(expectSameRows(list->rowsUpTo(30), want.mid(0, 30)));
        EXPECT_FALSE(list->complete());
        // Id 212 lies well past the 30 rows asked for, yet the banner must already name it with
        // its path.
        EXPECT_EQ(list->scopeBannerText().section(QLatin1Char('\n'), 0, 0), "Top 211 / Group 212") << "the root not read yet";
        // Index 5 is id 6, a leaf under the first top, whose status 1 it inherits.
        EXPECT_TRUE(list->rowsUpTo(30).at(5).subtitle.contains("shop_admin_status_inherit"));
        ASSERT_TRUE(test::spinUntil([&] { return list->complete(); }));
        ASSERT_NO_FATAL_FAILURE(expectSameRows(list->rows(), want));
        EXPECT_TRUE(want.at(2).subtitle.contains("18+"));
        EXPECT_TRUE(want.at(211).subtitle.contains("shop_scope_root_tag"));
        // Index 213 is id 214, a leaf of the root group 212, whose leaves run from 213 to 237.
        // Index 240 is id 241, a leaf of the next group, 238: it shares the top 211 but lies
        // outside the scope.
        EXPECT_FALSE(want.at(213).subtitle.contains("shop_scope_outside_tag"));
        EXPECT_TRUE(want.at(240).subtitle.contains("shop_scope_outside_tag"));
        // Index 110 is id 111, a leaf of group 107, which has its own status 2.
        EXPECT_TRUE(want.at(110).subtitle.contains("shop_admin_status_inherit"));

        // Reloaded twice over, the second before the first was read through.
        t->tops = 6;
        t->status = {{2, 2}};
        list->reload();
        // Reading 40 of the 630 rows starts on the six-top tree without finishing it, so the next
        // reload has a half-read tree to discard.
        ASSERT_EQ(list->rowsUpTo(40).size(), 40);
        t->tops = 4;
        t->scopeRoot = 0;
        list->reload();
        list->rowsUpTo(10);
        ASSERT_TRUE(test::spinUntil([&] { return list->complete(); }));
        ASSERT_NO_FATAL_FAILURE(expectSameRows(list->rows(), t->rowsAtOnce()));
        // Four tops make 420 categories; nodes left from the larger tree would raise the count.
        EXPECT_EQ(list->nodes().size(), t->total());
    }
    Registry::instance().bind<Translator>(nullptr);
}

TEST(ShopAdminList, TemplateModeListsLeavesWithTheirPaths) {
    Fixture f(true);
    const QList<ShopAdminRow> rows = f.list->rows();
    EXPECT_EQ(rows.size(), 9);
    ASSERT_TRUE(f.row("41"));
    EXPECT_EQ(f.row("41")->title, f.row("41")->node.path);
    EXPECT_EQ(f.row("41")->title.count(QStringLiteral(" / ")), 1);
    EXPECT_EQ(f.row("41")->subtitle, "dict_id · shop_admin_tpl_set");
    EXPECT_EQ(f.row("42")->subtitle, "dict_id · shop_admin_tpl_none");
    // Category 4 is the parent of 41, so in this mode it gets no row of its own and appears only
    // within its leaves' path titles.
    EXPECT_FALSE(f.row("4"));
    EXPECT_EQ(f.row("41")->indent, 16);
    EXPECT_TRUE(f.list->scope().rootCatid.isEmpty());
    // Template mode must not even ask for the scope; an empty root alone would not show that.
    EXPECT_TRUE(f.server->admin.bodies.value("/admin/shop/category/scope/get").isEmpty());
}

TEST(ShopAdminList, RestoringTheWholeTreeSendsOneWriteAndAConflictRereads) {
    Fixture f;
    f.server->admin.scopeRoot = QStringLiteral("4");
    f.list->reload();
    ASSERT_TRUE(test::spinUntil([&] { return f.list->scope().rootCatid == "4"; }));
    EXPECT_EQ(f.row("4")->subtitle, "dict_id · shop_scope_root_tag");
    EXPECT_EQ(f.row("1")->subtitle, "dict_id · shop_scope_outside_tag · shop_cat_status_1");
    // Category 41 lies inside the root's subtree, so it gets neither the root tag nor the outside
    // tag.
    EXPECT_EQ(f.row("41")->subtitle, "dict_id");

    f.server->hold = true;
    f.list->launch(f.list->restoreAll());
    // The first restore is still parked at the gate, so this one has to be dropped by the
    // controller. The count of writes after the release proves it, since the wait below ends as
    // soon as one write is held.
    f.list->launch(f.list->restoreAll());  // the double tap
    ASSERT_TRUE(test::spinUntil([&] { return f.server->held.size() == 1; }));
    EXPECT_TRUE(f.list->restoring().get());
    // Cleared before the release, so that no write started from here on is parked with nobody to
    // let it go.
    f.server->hold = false;
    for (auto& release : f.server->held) release();
    ASSERT_TRUE(test::spinUntil([&] { return !f.list->restoring().get(); }));
    EXPECT_EQ(f.server->admin.writes("/admin/shop/category/scope/save"), 1);
    EXPECT_TRUE(f.list->scope().rootCatid.isEmpty());
    EXPECT_EQ(f.toasts, QStringList{"shop_scope_restored"});

    // Another staff member moved the scope meanwhile: the list reads everything again.
    f.server->admin.scopeRoot = QStringLiteral("2");
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/category/scope/save"));
    // Reads are compared with this count: the conflict must add exactly one, and the lost answer
    // one more.
    const int scopeReads = int(f.server->admin.bodies.value("/admin/shop/category/scope/get").size());
    test::await(f.list->restoreAll());
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/scope/get").size(), scopeReads + 1);
    EXPECT_EQ(f.list->scope().rootCatid, "2");

    // No answer: the scope may have been restored, so it is read again rather than shown as done.
    f.server->loseAnswer = true;
    test::await(f.list->restoreAll());
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/scope/get").size(), scopeReads + 2);
    // The write had reached the server before its answer was lost, so the reread finds the scope
    // restored. The toast list stays at the one entry from the first restore, because neither the
    // conflict nor the unknown end announces success.
    EXPECT_TRUE(f.list->scope().rootCatid.isEmpty());
    EXPECT_EQ(f.toasts, QStringList{"shop_scope_restored"});
}

TEST(ShopAdminList, AFailedReloadKeepsTheRowsAndToasts) {
    Fixture f;
    // The dictionary still answers after this, so it is the reads made through the session that
    // fail the reload.
    f.server->staff = peer::AdminPeer();  // nobody is staff any more
    f.list->reload();
    ASSERT_TRUE(test::spinUntil([&] { return !f.toasts.isEmpty(); }));
    EXPECT_EQ(f.list->loadState().get(), LoadState::ready);
    // The earlier rows must survive: a failure after a successful load is told by a toast, not by
    // an emptied list or a changed load state.
    EXPECT_EQ(f.list->rows().size(), 13);
}

}  // namespace shop_admin_list_controller_test
}  // namespace zk
