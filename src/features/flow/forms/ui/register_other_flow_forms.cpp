/*
 * Fills the flow registries with editors, views, detail views with approve gates, reject codes and
 * final confirmations, one function per request family. Mostly closures and function pointers are
 * stored, so widgets and review models come into being when a page asks for them, not during
 * registration. The closures copy what they need from ports, because ports may be the temporary
 * default argument and must not be referenced later. The server clients depend on ports.http;
 * where it is null, a null client is passed on and the registration still goes through.
 */
#include "features/flow/forms/ui/register_other_flow_forms.h"

#include "core/kv_box.h"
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
#include "features/flow/forms/ui/entity_review_view.h"
#include "features/flow/forms/ui/kyc_review_view.h"
#include "features/flow/forms/ui/login_account_forms_ui.h"
#include "features/flow/forms/ui/shop_bcast_forms_ui.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_kyc_api.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

namespace register_other_detail {

// Wraps an editor whose constructor takes exactly key, initial data, busy flag and parent. Editors
// that need more, such as a client, a store or a prefix, get a hand-written builder below. The
// view may be left empty and set afterwards, as the shop broadcast does.
template <typename Editor>
FlowFormSpec spec(std::function<QList<FlowField>(const Json&)> view) {
    FlowFormSpec s;
    s.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new Editor(key, initial, busy, parent);
    };
    s.view = std::move(view);
    return s;
}

// Each editor and review view takes a client of its own.
std::shared_ptr<AdminEntityApi> entityReviewApi(const FlowFormPorts& ports) {
    // Called from inside the builders, not at registration, which is what gives each editor and
    // view its separate client. The provider is a raw pointer and is not owned here, so it has to
    // outlive the registered closures.
    return ports.http ? std::make_shared<AdminEntityApi>(ports.http) : nullptr;
}

}  // namespace register_other_detail

// Carries the message both translated and as its key. The registration below passes this
// function's address, so tr() runs when the gate is asked for and uses the language of that
// moment.
FlowApproveGate kycApproveGateWait() {
    return FlowApproveGate{tr(QStringLiteral("admin_kyc_approve_wait")), false, QStringLiteral("admin_kyc_approve_wait")};
}

FlowApproveGate entityApproveGateWait() {
    return FlowApproveGate{tr(QStringLiteral("entity_approve_wait")), false, QStringLiteral("entity_approve_wait")};
}

FlowApproveGate shopLicenseApproveGateWait() {
    return FlowApproveGate{tr(QStringLiteral("shoplic_approve_wait")), false, QStringLiteral("shoplic_approve_wait")};
}

void registerAppReleaseForms(FlowRegistries& registries, const FlowFormPorts& ports) {
    namespace d = register_other_detail;
    FlowFormSpec notes;
    // Written out because this editor also takes the box and the account serial. accountSn is
    // called each time an editor is built, so the serial is the one current then; without the
    // callback an empty string is passed.
    notes.build = [ports](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ReleaseNotesForm(key, initial, busy, ports.box, ports.accountSn ? ports.accountSn() : QString(), parent);
    };
    notes.view = &releaseNotesView;
    registries.registerForms(QStringLiteral("app_release"),
                             {{QStringLiteral("package"), d::spec<ReleasePackageForm>(&releasePackageView)},
                              {QStringLiteral("notes"), notes}});
}

// Needs nothing from ports; the parameter is kept so that this function has the same signature as
// its siblings.
void registerAppUnpublishForms(FlowRegistries& registries, const FlowFormPorts&) {
    registries.registerForms(QStringLiteral("app_unpublish"),
                             {{QStringLiteral("target"), register_other_detail::spec<UnpublishTargetForm>(&unpublishTargetView)}});
    registries.registerFinalConfirm(QStringLiteral("app_unpublish"),
                                    {QStringLiteral("flow_unp_confirm_title"), QStringLiteral("flow_unp_confirm"),
                                     QStringLiteral("flow_unp_verb")});
}

void registerLoginUnlockForms(FlowRegistries& registries, const FlowFormPorts&) {
    registries.registerForms(QStringLiteral("login_unlock"),
                             {{QStringLiteral("unlock"), register_other_detail::spec<LoginUnlockForm>(&loginUnlockView)}});
}

void registerAccountUnfreezeForms(FlowRegistries& registries, const FlowFormPorts&) {
    // One recipe serves both request types, which differ in their prefix. The same prefix goes to
    // the editor and to the view, so the two must not be given different ones: "unf" belongs to
    // account_unfreeze and "unb" to account_unban.
    const auto restore = [](const QString& prefix) {
        FlowFormSpec s;
        s.build = [prefix](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
            return new AccountRestoreForm(key, initial, busy, prefix, parent);
        };
        // Unlike the views registered by address, this one is made now: accountRestoreView() is
        // called with the prefix and what it returns becomes the view.
        s.view = accountRestoreView(prefix);
        return s;
    };
    registries.registerForms(QStringLiteral("account_unfreeze"), {{QStringLiteral("unfreeze"), restore(QStringLiteral("unf"))}});
    registries.registerForms(QStringLiteral("account_unban"), {{QStringLiteral("unban"), restore(QStringLiteral("unb"))}});
}

void registerKycReviewForms(FlowRegistries& registries, const FlowFormPorts& ports) {
    // The two ports used are copied out first, so the closure holds just these and not the whole
    // struct.
    HttpProvider* http = ports.http;
    FlowSecureHold hold = ports.holdSecure;
    // The detail view is entered as "kyc_detail", while the reject codes, failure keys and
    // confirmation below use "kyc_review". The names are not interchangeable, and renaming one
    // does not move the other.
    registries.registerDetailView(QStringLiteral("kyc_detail"),
                                  {[http, hold](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
                                       auto api = http ? std::make_shared<AdminKycApi>(http) : nullptr;
                                       // A new model is made for each opened detail. Its second
                                       // argument is true just when the request's state is 1, so a
                                       // request in any other state opens with false.
                                       auto* model = new KycReviewModel(detail.instid, detail.state == 1, std::move(api));
                                       return new KycReviewView(model, host, hold, parent);
                                   },
                                   &kycApproveGateWait});
    // The reject codes are filled in field by field. KYC sets a redo text as well, which the
    // entity review further down leaves unset.
    FlowRejectCodes codes;
    // The declared return type converts the label into an optional, the form this field expects;
    // the entity version below can be assigned by address.
    codes.label = [](int code) -> std::optional<QString> { return kycRejectCodeLabel(code); };
    codes.redo = &kycRejectRedoText;
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("admin_kyc_reject_confirm_title");
    registries.registerRejectCodes(QStringLiteral("kyc_review"), codes);
    registries.registerActFailKeys(QStringLiteral("kyc_review"),
                                   {QStringLiteral("verify.kyc_changed"), QStringLiteral("verify.kyc_not_pending"),
                                    QStringLiteral("verify.kyc_duplicate"), QStringLiteral("verify.kyc_not_found")});
    registries.registerFinalConfirm(QStringLiteral("kyc_review"), {QStringLiteral("admin_kyc_approve_title"),
                                                                   QStringLiteral("admin_kyc_approve_desc"),
                                                                   QStringLiteral("admin_approve")});
}

// Covers three request types: entity_review gets a detail view, reject codes, failure keys and a
// confirmation; entity_revoke gets a form and a confirmation; entity_policy gets a form alone.
void registerEntityForms(FlowRegistries& registries, const FlowFormPorts& ports) {
    namespace d = register_other_detail;
    FlowSecureHold hold = ports.holdSecure;
    registries.registerDetailView(QStringLiteral("entity_detail"),
                                  {[ports, hold](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
                                       // The model follows the same rule as the KYC one, true for
                                       // state 1, with a client made for this view.
                                       auto* model = new EntityReviewModel(detail.instid, detail.state == 1, d::entityReviewApi(ports));
                                       return new EntityReviewView(model, host, hold, ports.dicts, parent);
                                   },
                                   &entityApproveGateWait});
    FlowRejectCodes codes;
    codes.label = &entityRejectCodeLabel;
    codes.verb = QStringLiteral("admin_reject");
    codes.confirmTitle = QStringLiteral("entity_reject_confirm_title");
    registries.registerRejectCodes(QStringLiteral("entity_review"), codes);
    registries.registerActFailKeys(QStringLiteral("entity_review"),
                                   {QStringLiteral("entity.gate_person_limit"), QStringLiteral("entity.gate_duplicate"),
                                    QStringLiteral("entity.kyc_changed"), QStringLiteral("entity.changed")});
    registries.registerFinalConfirm(QStringLiteral("entity_review"), {QStringLiteral("entity_approve_title"),
                                                                      QStringLiteral("entity_approve_desc"),
                                                                      QStringLiteral("admin_approve")});
    registries.registerFinalConfirm(QStringLiteral("entity_revoke"),
                                    {QStringLiteral("entrv_confirm_title"), QStringLiteral("entrv_confirm_desc"),
                                     QStringLiteral("entrv_verb")});
    FlowFormSpec revoke;
    // ports is captured by value and the client is created when the builder runs, so two editors
    // open at once do not share one.
    revoke.build = [ports](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new EntityRevokeFormEditor(key, initial, busy, d::entityReviewApi(ports), ports.dicts, parent);
    };
    revoke.view = &entityRevokeView;
    registries.registerForms(QStringLiteral("entity_revoke"), {{QStringLiteral("revoke"), revoke}});
    FlowFormSpec policy;
    policy.build = [ports](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new EntityPolicyFormEditor(key, initial, busy, d::entityReviewApi(ports), ports.dicts, parent);
    };
    // The view needs the dictionary service and nothing else, so that pointer is captured by
    // itself. It is not owned, so the service has to outlive the registered view.
    DictService* dicts = ports.dicts;
    policy.view = [dicts](const Json& data) { return entityPolicyView(data, dicts); };
    registries.registerForms(QStringLiteral("entity_policy"), {{QStringLiteral("policy"), policy}});
}

void registerAdminDevicePolicyForms(FlowRegistries& registries, const FlowFormPorts&) {
    registries.registerForms(QStringLiteral("admin_device_policy"),
                             {{QStringLiteral("policy"), register_other_detail::spec<AdminDevicePolicyForm>(&adminDevicePolicyView)}});
}

// Registers the type twice, in two roles: as a form named "device" with a read-only editor, and as
// a detail view with its own gate. The detail view is handed the whole detail, with no separate
// review model in between.
void registerAdminDeviceRegForms(FlowRegistries& registries, const FlowFormPorts&) {
    registries.registerForms(
        QStringLiteral("admin_device_reg"),
        {{QStringLiteral("device"),
          register_other_detail::spec<AdminDeviceRegReadOnly>([](const Json& data) { return adminDeviceRegFields(data); })}});
    registries.registerDetailView(QStringLiteral("admin_device_reg"),
                                  {[](const FlowDetail& detail, FlowDetailHost& host, QWidget* parent) -> QWidget* {
                                       return new AdminDeviceRegView(detail, host, parent);
                                   },
                                   &adminDeviceRegGate});
}

void registerDictFlagsForms(FlowRegistries& registries, const FlowFormPorts& ports) {
    HttpProvider* http = ports.http;
    // A factory, not an instance: each call makes a new repository, or returns null without a
    // provider. It captures one pointer, so copying it into both closures below costs little.
    const auto repo = [http] { return http ? std::make_shared<AdminRepository>(http) : nullptr; };
    FlowFormSpec flags;
    flags.build = [repo](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new DictFlagsForm(key, initial, busy, repo(), parent);
    };
    // The view asks for a repository on every call, so drawing the same request twice uses two of
    // them.
    flags.view = [repo](const Json& data) { return dictFlagsView(data, repo()); };
    registries.registerForms(QStringLiteral("dict_flags"), {{QStringLiteral("flags"), flags}});
    registries.registerFinalConfirm(QStringLiteral("dict_flags"), {QStringLiteral("dict_flags_final_title"),
                                                                   QStringLiteral("dict_flags_final_body"),
                                                                   QStringLiteral("dict_flags_final_verb")});
}

void registerShopBcastForms(FlowRegistries& registries, const FlowFormPorts& ports) {
    // One client for every preview.
    std::shared_ptr<AdminShopBcastApi> api = ports.http ? std::make_shared<AdminShopBcastApi>(ports.http) : nullptr;
    // The generic builder fits this editor, but the view needs the client, so an empty view is
    // passed here and replaced in the next step.
    FlowFormSpec bcast = register_other_detail::spec<ShopBcastFormEditor>({});
    // The client was made once, during registration, and both closures share it through copies of
    // the shared pointer. The inner closure needs its own copy because it can run after the outer
    // call has returned. Without a provider the pointer is null and is handed to the preview as
    // such.
    bcast.view = [api](const Json& data) {
        return shopBcastFields(data, [api](const QString& id, qint64 ver, QWidget* parent) -> QWidget* {
            return new ShopBcastFlowView(id, ver, api, parent);
        });
    };
    registries.registerForms(QStringLiteral("shop_bcast"), {{QStringLiteral("bcast"), bcast}});
}

}  // namespace zk
