// The entity revoke and entity policy editors, and the stand-in shown for KYC
// and entity reviews until the admin console's review views exist: the saved
// data as plain rows, approval held by the review's wait gate.
//
// Object names: revoke "entrv_sn", "entrv_lookup", "entrv_no_line",
// "entrv_line_field" (options "entrv_line_<id>"), "entrv_code_field"
// (options "entrv_code_<n>"), "entrv_note"; policy "entpol_loading",
// "entpol_load_error", "entpol_load_retry", "entpol_note",
// "entpol_default_note", "entpol_empty", "entpol_<key>", "entpol_maxnum_note",
// "entpol_remind_days", "entpol_require_note", "entpol_req_<kind>",
// "entpol_reason"; the stand-in "flow_review_fields".
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"

#include <memory>

namespace zk {

class AdminEntityApi;
class DictService;
class EntityPolicyModel;
class EntityRevokeLookup;

class EntityRevokeFormEditor : public FlowFormFrame {
    Q_OBJECT
public:
    EntityRevokeFormEditor(const QString& key, const Json& initial, bool busy, std::shared_ptr<AdminEntityApi> api,
                           DictService* dicts, QWidget* parent = nullptr);
    ~EntityRevokeFormEditor() override;
    std::optional<Json> collect() override;
    EntityRevokeLookup& lookup() { return *m_lookup; }
    // Looks the field's serial number up (the lookup button and Enter).
    void lookupNow();

protected:
    QList<QWidget*> buildInputs() override;

private:
    EntityRevokeLookup* m_lookup;
    DictService* m_dicts;
};

class EntityPolicyFormEditor : public FlowFormFrame {
    Q_OBJECT
public:
    EntityPolicyFormEditor(const QString& key, const Json& initial, bool busy, std::shared_ptr<AdminEntityApi> api,
                           DictService* dicts, QWidget* parent = nullptr);
    ~EntityPolicyFormEditor() override;
    std::optional<Json> collect() override;
    EntityPolicyModel& model() { return *m_model; }

protected:
    QList<QWidget*> buildInputs() override;

private:
    void fill();

    EntityPolicyModel* m_model;
    bool m_filled = false;
    bool m_maxNote = false;  // the raised-limit note is shown
};

// A review shown by its saved data until its own view exists.
QWidget* flowReviewStandIn(const FlowDetail& detail, QWidget* parent);

}  // namespace zk
