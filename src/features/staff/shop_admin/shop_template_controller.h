// A category's product template: its fields and attribute rules edited as a
// working copy (of the stored draft, else of the published template), saved
// whole as the draft and published as the next version. Nothing reaches the
// server before the draft is saved; the editors answer this page.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/staff/shop_admin/shop_admin_refusal.h"
#include "features/staff/shop_admin/shop_attr_rule_controller.h"
#include "features/staff/shop_admin/shop_template_controller_types.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopTemplateDeps {
    QString dictitem;
    QString name;
    std::shared_ptr<ShopAdminApi> api;
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    std::function<void(QString text, MessageType kind)> toast;
    // The field editor: the field (none: a new one), its published twin and the other keys; none when left.
    std::function<QCoro::Task<std::optional<ShopFieldEdit>>(std::optional<ShopAdminField> field,
                                                            std::optional<ShopAdminField> twin, QStringList taken)>
        editField;
    std::function<QCoro::Task<std::optional<ShopAttrRuleEdit>>(std::optional<ShopAttrRule> rule, QList<ShopAdminField> fields)>
        editRule;
    // Closes the page with its result (true: a draft saved or a version published).
    std::function<void(bool changed)> done;
};

class ShopTemplateController : public BaseController {
    Q_OBJECT
public:
    explicit ShopTemplateController(ShopTemplateDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    // Bumped on every change the page shows.
    const Rx<int>& changes() const { return m_changes; }
    // Bumped when the notice is to be scrolled into view.
    const Rx<int>& reveals() const { return m_reveals; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    bool dirty() const { return m_dirty; }
    bool changed() const { return m_changed; }
    const std::optional<ShopAdminError>& loadError() const { return m_loadError; }
    const QString& notice() const { return m_notice; }
    int badField() const { return m_badField; }
    int badRule() const { return m_badRule; }
    const ShopTemplateBundle& bundle() const { return m_bundle; }
    const QList<ShopAdminField>& fields() const { return m_fields; }
    const QList<ShopAttrRule>& rules() const { return m_rules; }
    const QString& draftId() const { return m_draftId; }
    // The status line: none or the published version, a draft, unsaved changes.
    QString statusText() const;
    // The row's subtitle: key, type, resource kind and flags joined by " · ".
    QString fieldSubtitle(const ShopAdminField& field) const;

    bool canAddField() const { return !m_busy && m_fields.size() < ShopAdminLimits::kMaxFields; }
    bool canAddRule() const { return !m_busy && !m_fields.isEmpty(); }
    bool canSave() const { return !m_busy && m_dirty; }
    bool canPublish() const { return !m_busy && !m_dirty && !m_draftId.isEmpty(); }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    // index -1: a new field or rule.
    QCoro::Task<> edit(int index);
    QCoro::Task<> editRule(int index);
    QCoro::Task<> saveDraft();
    QCoro::Task<> publish();
    QCoro::Task<> leave();

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }

private:
    std::optional<ShopAdminField> publishedTwin(const QString& key) const;
    // How a save or publish that did not end done is answered.
    ShopAdminRefusalPage refusalPage();
    QCoro::Task<bool> ask(ShopMetaQuestion q);
    void setNotice(const QString& text);
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopTemplateDeps m_deps;
    Rx<int> m_changes{0};
    Rx<int> m_reveals{0};
    bool m_loading = true, m_busy = false, m_dirty = false, m_changed = false;
    std::optional<ShopAdminError> m_loadError;
    QString m_notice;
    int m_badField = -1, m_badRule = -1;
    ShopTemplateBundle m_bundle;
    QList<ShopAdminField> m_fields;
    QList<ShopAttrRule> m_rules;
    QString m_draftId;
};

}  // namespace zk
