// Pictures of the editors and views against the peer's data, in English
// (ZK_TEST_SHOTS names the folder to keep them in).
#include "core/translator.h"
#include "features/flow/forms/account_unfreeze_forms.h"
#include "features/flow/forms/admin_device_forms.h"
#include "features/flow/forms/app_release_forms.h"
#include "features/flow/forms/entity_forms.h"
#include "features/flow/forms/login_unlock_forms.h"
#include "features/flow/forms/shop_bcast_forms.h"
#include "features/flow/forms/ui/admin_device_forms_ui.h"
#include "features/flow/forms/ui/app_release_forms_ui.h"
#include "features/flow/forms/ui/dict_flags_forms_ui.h"
#include "features/flow/forms/ui/entity_forms_ui.h"
#include "features/flow/forms/ui/form_parts.h"
#include "features/flow/forms/ui/login_account_forms_ui.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "features/flow/forms/ui/shop_bcast_forms_ui.h"
#include "locales/locales.h"
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "repositories/repo_test_support.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QFile>
#include <QVBoxLayout>

namespace zk::test {

namespace other_forms_shots_test {

// The English pack, as the app shows it.
class PackTranslator : public Translator {
public:
    // Loads the pack once. If the file doesn't open or doesn't parse to an object, the pack stays
    // empty and texts show as their keys. Each value has to be a JSON string, since
    // get<std::string>() throws on another type.
    PackTranslator() {
        QFile f(QStringLiteral(ZK_TEST_DATA "/../../assets/langs/en_US.json"));
        if (f.open(QIODevice::ReadOnly)) {
            const auto json = parseJson(f.readAll());
            if (json && json->is_object())
                for (auto it = json->begin(); it != json->end(); ++it)
                    pack.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
        }
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // A key with no entry comes back as itself, so a gap in the pack is visible in the picture.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        return fillTextParams(pack.value(key, key), params);
    }
    QHash<QString, QString> pack;
};

// Takes over the widget: the layout makes it a child of the frame, and deleting the frame deletes
// it too. Pass a widget without a parent, do any collect() or waiting first, and don't touch it
// afterwards.
void shoot(QWidget* w, const char* name) {
    auto* frame = new QWidget;
    frame->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(w);
    // The height of 10 is only a start. Showing the frame at its final width and running the
    // events lets the layout work out the height it needs, which the second resize applies.
    frame->resize(440, 10);
    frame->show();
    QCoreApplication::processEvents();
    frame->resize(440, frame->sizeHint().height());
    QCoreApplication::processEvents();
    frame->grab().save(shotPath(QString::fromLatin1(name)));
    delete frame;
}

}  // namespace other_forms_shots_test

class OtherFormsShotsTest : public RepositoryFixture {
protected:
    other_forms_shots_test::PackTranslator pack;
    peer::AdminPeer staff;
    peer::FlowFormsPeer forms{&staff};
    // The last argument gives the same number on every call, so what the peer takes from it
    // doesn't change between runs. staff is declared first because forms and flow take its
    // address.
    peer::FlowPeer flow{&staff, nullptr, [] { return qint64(1767261600000); }};

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        // Comes after the base SetUp so that nothing done there replaces it. TearDown binds the
        // fixture's own translator again while pack, a member, still exists.
        Registry::instance().bind<Translator>(&pack);
        staff.setStaff(QStringLiteral("1001"), {});
        peer::FlowFormsPeer::seedDesk(flow, QStringLiteral("1002"));  // a colleague's requests
        for (const char* path : {"/admin/entity/of", "/admin/entity/config/get", "/admin/dict/detail", "/admin/shop/bcast/get",
                                 "/admin/shop/bcast/meta"}) {
            const QString p = QString::fromLatin1(path);
            // The handler runs after the loop has moved on, so it holds its own copy of the path.
            // For example /admin/dict/detail is served at /api/v1/admin/dict/detail, while
            // forms.answer() gets the short path.
            peer.on(QStringLiteral("/api/v1") + p, [this, p](const peer::PeerRequest& r) {
                return sealedJsonReply(forms.answer(p, bodyOf(r), QStringLiteral("1001")).map);
            });
        }
    }
    void TearDown() override {
        Registry::instance().bind<Translator>(&translator);
        RepositoryFixture::TearDown();
    }
    // Takes the form data from the first instance of the type. A missing instance or form gives an
    // empty object, so a mistyped name leads to a picture without data, not to a failure here.
    Json saved(const char* biztype, const char* form) {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String(biztype)) return i.data.value(form, Json::object());
        return Json::object();
    }
    QWidget* rows(const QList<FlowField>& r) { return formRowsCard(r, QStringLiteral("shot_rows")); }
};

// Where a picture is to show field errors, collect() runs before the shot. Where an editor loads
// from the peer, spinUntil() waits for a sign of the loaded state, and the test stops if it
// doesn't come.
TEST_F(OtherFormsShotsTest, EditorsAndViews) {
    using other_forms_shots_test::shoot;
    auto* unlock = new LoginUnlockForm(QStringLiteral("unlock"), Json{{"kind", 4}}, false);
    unlock->collect();
    shoot(unlock, "01-login-unlock-errors");
    shoot(rows(loginUnlockView(saved("login_unlock", "unlock"))), "02-login-unlock-view");
    // This sn is above 2^53, so it has to stay a 64-bit integer: as a double its last digits, 43,
    // would become 48.
    shoot(new AccountRestoreForm(QStringLiteral("unfreeze"), Json{{"sn", 100000000000000043LL}}, false, QStringLiteral("unf")),
          "03-account-unfreeze");
    shoot(rows(accountRestoreView(QStringLiteral("unf"))(saved("account_unfreeze", "unfreeze"))), "04-account-unfreeze-view");
    auto* pkg = new ReleasePackageForm(QStringLiteral("package"), Json{{"platform", "windows"}, {"version", "2.4.0"}}, false);
    pkg->collect();
    shoot(pkg, "05-release-package-errors");
    shoot(rows(releasePackageView(saved("app_release", "package"))), "06-release-package-view");
    shoot(new ReleaseNotesForm(QStringLiteral("notes"), saved("app_release", "notes"), false, nullptr, QString()), "07-release-notes");
    auto* unp = new UnpublishTargetForm(QStringLiteral("target"), saved("app_unpublish", "target"), false);
    shoot(unp, "08-unpublish-target");

    auto api = std::make_shared<AdminEntityApi>(provider.get());
    auto* revoke = new EntityRevokeFormEditor(QStringLiteral("revoke"), Json{{"sn", "1001"}, {"lineid", "77"}, {"code", 3}}, false, api,
                                              nullptr);
    ASSERT_TRUE(spinUntil([&] { return revoke->lookup().result().has_value(); }));
    shoot(revoke, "09-entity-revoke");
    shoot(rows(entityRevokeView(saved("entity_revoke", "revoke"))), "10-entity-revoke-view");
    auto* policy = new EntityPolicyFormEditor(QStringLiteral("policy"), Json::object(), false, api, nullptr);
    ASSERT_TRUE(spinUntil([&] { return policy->model().policy().has_value(); }));
    policy->collect();
    shoot(policy, "11-entity-policy-empty");
    shoot(rows(entityPolicyView(saved("entity_policy", "policy"), nullptr)), "12-entity-policy-view");

    auto* adp = new AdminDevicePolicyForm(QStringLiteral("policy"), Json{{"web_idle_days", 0}}, false);
    adp->collect();
    shoot(adp, "13-device-policy-errors");
    // The view needs a host but no behaviour from it: load() finishes at once and the other two
    // drop their arguments. The host lives to the end of the test, past the view that shoot()
    // deletes.
    struct Host : FlowDetailHost {
        QCoro::Task<> load() override { co_return; }
        void setApproveGate(std::optional<FlowApproveGate>) override {}
        void watchActFailures(QObject*, std::function<void(const QString&)>) override {}
    } host;
    // The code of an entry in forms is also the key of its values in data, here device. The extra
    // braces make forms a JSON list holding one object.
    FlowDetail reg = FlowDetail::fromMap(Json{{"instid", "1"}, {"state", 1}, {"ver", 1}, {"can", {"approve", "reject"}},
                                              {"forms", {{{"code", "device"}, {"name", "Device"}}}},
                                              {"data", {{"device", saved("admin_device_reg", "device")}}}});
    shoot(new AdminDeviceRegView(reg, host), "14-device-registration-view");

    auto repo = std::make_shared<AdminRepository>(provider.get());
    Json dictInitial = saved("dict_flags", "flags");
    auto* dict = new DictFlagsForm(QStringLiteral("flags"), dictInitial, false, repo);
    ASSERT_TRUE(spinUntil([&] { return dict->findChild<QWidget*>(QStringLiteral("dict_flags_diff_stale")) != nullptr; }));
    shoot(dict, "15-dict-flags-stale");
    // With the saved base the form above ended up stale. The same change is now shown against base
    // 7, and the wait is for the diff itself. at() throws if the saved form has no data or names.
    dictInitial["base"] = "7";
    auto* diff = new DictFlagsDiffView(QStringLiteral("shop_category"), QStringLiteral("7"), dictInitial.at("data"), dictInitial.at("names"),
                                       std::nullopt, repo);
    ASSERT_TRUE(spinUntil([&] { return diff->findChild<QWidget*>(QStringLiteral("dict_flags_diff")) != nullptr; }));
    shoot(diff, "16-dict-flags-changes");

    auto bcastApi = std::make_shared<AdminShopBcastApi>(provider.get());
    // The lambda builds the preview for the card and holds the shared pointer by value, so the API
    // object lives as long as the fields can call it.
    auto* bcast = rows(shopBcastFields(saved("shop_bcast", "bcast"), [bcastApi](const QString& id, qint64 ver, QWidget* parent) -> QWidget* {
        return new ShopBcastFlowView(id, ver, bcastApi, parent);
    }));
    ASSERT_TRUE(spinUntil([&] { return bcast->findChild<QWidget*>(QStringLiteral("shop_bcast_flow_preview")) != nullptr; }));
    shoot(bcast, "17-shop-broadcast-view");
    FlowDetail review = FlowDetail::fromMap(Json{{"instid", "2"}, {"forms", {{{"code", "entity"}, {"name", "Entity"}}}},
                                                 {"data", {{"entity", saved("entity_review", "entity")}}}});
    shoot(flowReviewStandIn(review, nullptr), "18-entity-review-stand-in");
}

}  // namespace zk::test
