// The role list's and the role editor's rules: the 30-role cap, what a save
// sends for preset and own roles (the name left out, sent, or set back to the
// preset's), what a user who is not the owner may tick, and what a save that
// meets another manager's change does: a role that went closes the editor, a
// found one gives its version and its values for what the user left alone.
#include "features/shop/manage/shop_role_edit_controller.h"
#include "features/shop/manage/shop_role_list_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_role_rules_test_detail {

// The plain name is always the preset's. The names by language are filled only when the role has a
// name of its own, which is what separates "Till" from "Cashier" in the editor.
ShopRole preset(bool customName) {
    ShopRole r;
    r.roleid = QStringLiteral("21");
    r.name = QStringLiteral("Cashier");
    r.preset = QStringLiteral("cashier");
    r.customName = customName;
    if (customName)
        r.names = ShopLabels()
                      .withLang(QStringLiteral("en"), QStringLiteral("Till"))
                      .withLang(QStringLiteral("zh"), QStringLiteral("收银台"));
    r.perms = {QStringLiteral("order"), QStringLiteral("cashier")};
    r.version = QStringLiteral("v1");
    return r;
}

// A role without a preset, so its name is always its own. Tests vary the permissions and take "v1"
// as the version that the user opened.
ShopRole own(QStringList perms = {QStringLiteral("product")}) {
    ShopRole r;
    r.roleid = QStringLiteral("31");
    r.name = QStringLiteral("Shelves");
    r.names = ShopLabels().withLang(QStringLiteral("en"), QStringLiteral("Shelves"));
    r.perms = std::move(perms);
    r.version = QStringLiteral("v1");
    return r;
}

// The defaults give the owner, who needs no listed permissions. A rel of 2 with a list gives a
// member limited to those codes.
ShopManage store(qint64 rel = 1, QStringList perms = {}) {
    ShopManage s;
    s.merchantid = QStringLiteral("1001");
    s.lang = QStringLiteral("en");
    s.my.rel = rel;
    s.my.perms = std::move(perms);
    return s;
}

// One recorded save. No names and reset false leaves the stored name alone; reset true asks for
// the preset's name back.
struct Save {
    QString roleid, version;
    QStringList perms;
    std::optional<ShopLabels> names;
    bool reset = false;
};

// The editor over recorded calls: saves answer from answers in turn (success once they run out), reads from fresh.
struct Editor {
    QList<Save> saves;
    QList<Result> answers;
    // None makes the read throw, while an empty list is a successful read in which the role is
    // gone. The two lead to different ends after a conflict.
    std::optional<QList<ShopRole>> fresh;
    QStringList toasts;
    QList<std::optional<bool>> closed;
    // Declared last so that it is destroyed first, while the lists its callbacks write to still
    // exist.
    std::unique_ptr<ShopRoleEditController> c;

    // The callbacks capture this, so an Editor has to stay where it was built and must not be
    // moved.
    Editor(ShopManage s, std::optional<ShopRole> role) {
        ShopRoleEditDeps d;
        d.save = [this](QString, QString roleid, QString version, QStringList perms, std::optional<ShopLabels> names,
                        bool reset) -> QCoro::Task<Result> {
            saves << Save{roleid, version, perms, names, reset};
            co_return answers.isEmpty() ? Result::fromSuccess({}) : answers.takeFirst();
        };
        d.roles = [this](QString) -> QCoro::Task<QList<ShopRole>> {
            if (!fresh) throw std::runtime_error("offline");
            // Returning a local copy leaves fresh as it was, so a second read gets the same roles.
            QList<ShopRole> stored = *fresh;
            co_return stored;
        };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        d.uiLang = QStringLiteral("en");
        // The permission list is empty on purpose: the controller then uses its built-in
        // catalogue, whose 16 rows a test below counts.
        c = std::make_unique<ShopRoleEditController>(std::move(d), std::move(s), QList<ShopPermDef>{}, std::move(role));
        QObject::connect(c.get(), &ShopRoleEditController::closeWith, [this](std::optional<bool> r) { closed << r; });
    }
};

Result conflict() {
    return Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}});
}

}  // namespace shop_role_rules_test_detail

using namespace shop_role_rules_test_detail;

TEST(ShopRoleListRules, AddingStopsAtThirtyListedRolesAndInALockedStore) {
    struct Case {
        int active, withdrawn;
        qint64 state;
        bool enabled;
    };
    // Only active roles count towards the cap: 29 active and 3 withdrawn make 32 entries and
    // adding stays on, while 30 active turn it off. State 3 turns it off even with no roles at
    // all.
    const Case cases[] = {{29, 0, 1, true}, {30, 0, 1, false}, {29, 3, 1, true}, {0, 0, 3, false}, {31, 0, 2, false}};
    for (const Case& c : cases) {
        QList<ShopRole> roles;
        for (int i = 0; i < c.active + c.withdrawn; ++i) {
            ShopRole r = own();
            r.roleid = QString::number(100 + i);
            // The first c.active roles get state 1 and the rest 0, which marks them withdrawn.
            r.state = i < c.active ? 1 : 0;
            roles << r;
        }
        ShopRoleListDeps d;
        d.roles = [roles](QString) -> QCoro::Task<QList<ShopRole>> { co_return roles; };
        d.catalog = [](QString) -> QCoro::Task<QList<ShopPermDef>> { co_return QList<ShopPermDef>{}; };
        ShopManage s = store();
        s.state = c.state;
        ShopRoleListController list(d, s);
        EXPECT_FALSE(list.addEnabled()) << "nothing before the list came";
        test::await(list.load());
        EXPECT_EQ(list.addEnabled(), c.enabled) << c.active << " active, " << c.withdrawn << " withdrawn";
    }
}

TEST(ShopRoleEditRules, ThePresetNameIsLeftOutSentOrSetBack) {
    struct Case {
        const char* what;
        std::optional<ShopRole> role;
        std::function<void(ShopRoleEditController&)> edit;
        std::optional<QString> sentEn;  // none: no name sent
        bool reset;
    };
    const auto en = [](ShopRoleEditController& c, const char* text) {
        c.nameInputs().of(QStringLiteral("en"))->setText(QString::fromLatin1(text));
    };
    // The rows separate three outcomes: no name sent, a name sent, and a reset. A preset role has
    // to call rename before its name is typed; an own or a new role is typed into directly.
    const QList<Case> cases = {
        {"a preset role saved as it is", preset(false), [](ShopRoleEditController& c) { c.toggle("verify", true); },
         std::nullopt, false},
        {"a preset role renamed", preset(false),
         [&](ShopRoleEditController& c) {
             c.rename();
             en(c, "Front till");
         },
         QStringLiteral("Front till"), false},
        {"a preset role with a name of its own set back", preset(true),
         [](ShopRoleEditController& c) { c.resetName(); }, std::nullopt, true},
        {"a preset role with a name of its own, name untouched", preset(true),
         [](ShopRoleEditController& c) { c.toggle("verify", true); }, std::nullopt, false},
        {"an own role renamed", own(), [&](ShopRoleEditController& c) { en(c, "Shelving"); },
         QStringLiteral("Shelving"), false},
        {"a new role", std::nullopt, [&](ShopRoleEditController& c) { en(c, "Door"); }, QStringLiteral("Door"), false},
    };
    for (const Case& c : cases) {
        Editor e(store(), c.role);
        // This flag says that the role goes by its preset's name, so it starts true for the first
        // two rows only. It is not the reset that is sent: the first row starts with it true and
        // still sends reset false, as there is no own name to undo.
        EXPECT_EQ(e.c->state().get().resetName, c.role && !c.role->preset.isEmpty() && !c.role->customName) << c.what;
        c.edit(*e.c);
        test::await(e.c->save());
        ASSERT_EQ(e.saves.size(), 1) << c.what;
        const Save& s = e.saves[0];
        EXPECT_EQ(s.names.has_value(), c.sentEn.has_value()) << c.what;
        if (s.names && c.sentEn) EXPECT_EQ(s.names->of(QStringLiteral("en")), *c.sentEn) << c.what;
        EXPECT_EQ(s.reset, c.reset) << c.what;
        // A role that does not exist yet is saved with "0" for both its id and its version.
        EXPECT_EQ(s.roleid, c.role ? c.role->roleid : QStringLiteral("0")) << c.what;
        EXPECT_EQ(s.version, c.role ? QStringLiteral("v1") : QStringLiteral("0")) << c.what;
        EXPECT_EQ(e.closed, (QList<std::optional<bool>>{true})) << c.what;
    }
}

TEST(ShopRoleEditRules, ANameWithFaultsOrBlankOldNamesAreHandledBeforeSending) {
    Editor fresh(store(), std::nullopt);
    // The save ends at the missing name: nothing is recorded, and the error is there to be shown.
    test::await(fresh.c->save());
    EXPECT_TRUE(fresh.saves.isEmpty());
    EXPECT_EQ(fresh.c->nameErr(), QStringLiteral("shopm_err_name_required"));
    // The limit is 32, so 33 letters fail. The error follows the text as it changes, with no
    // further save.
    fresh.c->nameInputs().of(QStringLiteral("en"))->setText(QString(33, QLatin1Char('x')));
    EXPECT_EQ(fresh.c->nameErr(), QStringLiteral("shopm_err_name_long"));
    // Each of these characters takes three bytes in UTF-8, 96 in all, so the limit cannot be one
    // on bytes.
    fresh.c->nameInputs().of(QStringLiteral("en"))->setText(QString(32, QChar(0x4E00)));
    EXPECT_EQ(fresh.c->nameErr(), std::nullopt) << "32 code points are allowed";

    // An older role with only a plain name shows it in the store's language.
    ShopRole old = own();
    old.names = ShopLabels();
    Editor e(store(), old);
    EXPECT_EQ(e.c->nameInputs().of(QStringLiteral("en"))->value(), "Shelves");
    // Filling the field from the plain name is not an edit, so opening such a role leaves nothing
    // to save.
    EXPECT_FALSE(e.c->state().get().dirty);
}

TEST(ShopRoleEditRules, AUserWhoIsNotTheOwnerGrantsOnlyWhatTheyHoldStoreWide) {
    // Holds products and finance store-wide and staff rights, no withdrawals.
    const ShopManage s = store(2, {"product", "finance", "staff"});
    Editor fresh(s, std::nullopt);
    EXPECT_FALSE(fresh.c->readOnly());
    QMap<QString, ShopRolePermRow> rows;
    for (const ShopRolePermRow& r : fresh.c->permRows()) rows.insert(r.code, r);
    ASSERT_EQ(rows.size(), 16) << "the built-in catalogue stands in for an empty one";
    EXPECT_TRUE(rows["product"].enabled);
    // Holding the staff right is not enough to pass it on: only the owner can, and the subtitle
    // says so. Stock is off for another reason, that this user does not hold it, and has its own
    // text.
    EXPECT_FALSE(rows["staff"].enabled);
    EXPECT_EQ(rows["staff"].subtitle, zk::tr(QStringLiteral("shopm_perm_owner_only")));
    EXPECT_FALSE(rows["withdraw"].enabled);
    EXPECT_EQ(rows["stock"].subtitle, zk::tr(QStringLiteral("shopm_role_not_grantable")));
    // The controller itself refuses the tick, so the rule does not depend on the row being
    // disabled in the page.
    fresh.c->toggle(QStringLiteral("withdraw"), true);
    EXPECT_TRUE(fresh.c->state().get().perms.isEmpty());

    // One permission the user lacks, withdraw, locks the whole role. Even finance, which they do
    // hold, cannot be unticked.
    Editor holding(s, own({"finance", "withdraw"}));
    EXPECT_TRUE(holding.c->readOnly());
    EXPECT_FALSE(holding.c->canSave());
    EXPECT_FALSE(holding.c->deleteEnabled());
    holding.c->toggle(QStringLiteral("finance"), false);
    EXPECT_EQ(holding.c->state().get().perms.size(), 2) << "nothing can be unticked";

    // The owner: ticking withdrawals brings finance, unticking orders takes what needs them.
    Editor owner(store(), std::nullopt);
    owner.c->toggle(QStringLiteral("withdraw"), true);
    EXPECT_EQ(owner.c->state().get().perms, (QStringList{"withdraw", "finance"}));
    // After this tick and the next untick the list is back to the two codes from before: dropping
    // order takes cashier with it and leaves the unrelated pair alone.
    owner.c->toggle(QStringLiteral("cashier"), true);
    owner.c->toggle(QStringLiteral("order"), false);
    EXPECT_EQ(owner.c->state().get().perms, (QStringList{"withdraw", "finance"}));
    QMap<QString, ShopRolePermRow> ownerRows;
    for (const ShopRolePermRow& r : owner.c->permRows()) ownerRows.insert(r.code, r);
    EXPECT_EQ(ownerRows["withdraw"].subtitle,
              zk::tr(QStringLiteral("shopm_perm_needs"), {{QStringLiteral("deps"), zk::tr("shopm_perm_finance")}}));
}

TEST(ShopRoleEditRules, AConflictKeepsWhatTheUserChangedAndTakesTheRest) {
    // Another manager added stock and renamed the role meanwhile.
    ShopRole theirs = own({"product", "stock"});
    theirs.version = QStringLiteral("v2");
    theirs.names = ShopLabels().withLang(QStringLiteral("en"), QStringLiteral("Back room"));

    {  // Only the name was changed here: the permissions come from the stored role.
        Editor e(store(), own());
        e.answers = {conflict()};
        e.fresh = QList<ShopRole>{theirs};
        e.c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Front room"));
        test::await(e.c->save());
        EXPECT_EQ(e.toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_merged"))});
        // A merge leaves the editor open, so that the user can look at the result before saving
        // again.
        EXPECT_TRUE(e.closed.isEmpty());
        EXPECT_EQ(e.c->nameInputs().of(QStringLiteral("en"))->value(), "Front room");
        test::await(e.c->save());
        ASSERT_EQ(e.saves.size(), 2);
        // The second save has to carry the version that was just read; with "v1" it would still be
        // out of date.
        EXPECT_EQ(e.saves[1].version, "v2");
        EXPECT_EQ(e.saves[1].perms, (QStringList{"product", "stock"}));
        ASSERT_TRUE(e.saves[1].names);
        EXPECT_EQ(e.saves[1].names->of(QStringLiteral("en")), "Front room");
    }
    {  // Only the permissions were changed here: the name is the stored role's and is not sent.
        Editor e(store(), own());
        e.answers = {conflict()};
        e.fresh = QList<ShopRole>{theirs};
        e.c->toggle(QStringLiteral("review"), true);
        test::await(e.c->save());
        EXPECT_EQ(e.c->nameInputs().of(QStringLiteral("en"))->value(), "Back room");
        test::await(e.c->save());
        ASSERT_EQ(e.saves.size(), 2);
        // Permissions merge as one value, not code by code. The user went from product to product
        // and review, the other manager to product and stock; the user's list wins whole and stock
        // is not added.
        EXPECT_EQ(e.saves[1].perms, (QStringList{"product", "review"}));
        EXPECT_FALSE(e.saves[1].names) << "the other manager's name stays";
    }
    // The ways a conflict can end without a merge. The editor closes only when the roles were read
    // and the user's role is missing or withdrawn. A failed read keeps it open, and so does a new
    // role, which has no stored record to merge with.
    const struct {
        const char* what;
        bool isNew;
        std::optional<QList<ShopRole>> fresh;
        const char* toast;
        bool closes;
    } ends[] = {
        {"the role was deleted", false, QList<ShopRole>{}, "shopm_role_gone", true},
        {"the role was withdrawn", false, QList<ShopRole>{[&] {
             ShopRole r = theirs;
             r.state = 0;
             return r;
         }()},
         "shopm_role_gone", true},
        {"the roles cannot be read", false, std::nullopt, "shopm_conflict_refresh_failed", false},
        {"a new role", true, QList<ShopRole>{theirs}, "shopm_conflict_refresh_failed", false},
    };
    for (const auto& end : ends) {
        Editor e(store(), end.isNew ? std::nullopt : std::optional<ShopRole>(own()));
        e.answers = {conflict()};
        e.fresh = end.fresh;
        e.c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Front room"));
        test::await(e.c->save());
        EXPECT_EQ(e.toasts, QStringList{zk::tr(QString::fromLatin1(end.toast))}) << end.what;
        EXPECT_EQ(e.closed.size(), end.closes ? 1 : 0) << end.what;
        // An editor that stays open keeps the typed name as an unsaved change; one that closes for
        // a lost role has nothing left to save.
        EXPECT_EQ(e.c->state().get().dirty, !end.closes) << end.what;
    }
}

}  // namespace zk::test
