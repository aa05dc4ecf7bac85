// A category's capability pack: a working copy of the draft's body, else of
// the published pack's; a category without its own pack sees what applies
// (the inherited pack, else the catalogue's defaults) and starts one from the
// defaults, the inherited pack or another category's pack. Each change of
// one capability follows the pack rules and says what else changed; the body
// is saved as a draft after its parameters pass and the draft is published.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/staff/shop_admin/shop_admin_refusal.h"
#include "features/staff/shop_admin/shop_category_meta_controller.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/staff/shop_admin/shop_cap_pack.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopCapPackDeps {
    QString dictitem;
    QString name;
    std::shared_ptr<ShopAdminApi> api;
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    std::function<void(QString text, MessageType kind)> toast;
    // The state picked for a capability (title, the present state, gated); none when dismissed.
    std::function<QCoro::Task<std::optional<ShopPackState>>(QString title, ShopPackState present, bool gated)> pickState;
    // Another category picked from the tree; none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    // A category's display name, "" when unknown.
    std::function<QString(QString id)> categoryName;
    std::function<void(bool changed)> done;
};

// How a capability's row shows.
struct ShopPackRow {
    ShopPackState state = ShopPackState::allow;
    bool locked = false;
    bool overridden = false;
    QString why;  // the subtitle's parts joined by " · "
    bool marked = false;
};

class ShopCapPackController : public BaseController {
    Q_OBJECT
public:
    explicit ShopCapPackController(ShopCapPackDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& changes() const { return m_changes; }
    const Rx<int>& reveals() const { return m_reveals; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    bool changed() const { return m_changed; }
    const std::optional<ShopAdminError>& loadError() const { return m_loadError; }
    const QString& serverError() const { return m_serverError; }
    const ShopCapPackBundle& bundle() const { return m_bundle; }
    bool editable() const { return m_edited.has_value(); }
    bool dirty() const;
    // The edited body, else what applies.
    ShopPackBody shown() const;
    const QString& draftId() const { return m_draftId; }
    const QStringList& warnings() const { return m_warnings; }
    QString warningText() const;
    QString statusText() const;
    // The groups in the order they first occur in the catalogue.
    QStringList groups() const;
    ShopPackRow row(const ShopPackCap& cap) const;
    QList<ShopPackCap> paramCaps() const { return paramCaps(shown()); }
    QMap<QString, QString> paramErrors(const QString& code) const { return m_paramErrors.value(code); }
    QString names(const ShopCodeSet& codes) const;
    bool canSave() const { return editable() && !m_busy && dirty(); }
    bool canPublish() const { return editable() && !m_busy && !dirty() && !m_draftId.isEmpty(); }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> startDefaults();
    QCoro::Task<> startParent();
    QCoro::Task<> copyOther();
    QCoro::Task<> pickState(QString code);
    void setParams(const QString& code, const Json& values);
    QCoro::Task<> saveDraft();
    QCoro::Task<> publish();
    QCoro::Task<> leave();

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }

private:
    QList<ShopPackCap> paramCaps(const ShopPackBody& body) const;
    QString capName(const QString& code) const;
    QString lockName(const ShopPackLock& lock) const;
    QCoro::Task<> start(ShopPackBody body);
    // How a save or publish that did not end done is answered.
    ShopAdminRefusalPage refusalPage();
    void markIssue(const Result& result);
    QCoro::Task<bool> ask(ShopMetaQuestion q);
    void toast(const QString& text, MessageType kind) const;
    void setError(const QString& text);
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopCapPackDeps m_deps;
    Rx<int> m_changes{0};
    Rx<int> m_reveals{0};
    bool m_loading = true, m_busy = false, m_changed = false;
    std::optional<ShopAdminError> m_loadError;
    QString m_serverError;
    ShopCapPackBundle m_bundle;
    std::optional<ShopPackBody> m_edited, m_base;
    QString m_draftId;
    QStringList m_warnings;
    QHash<QString, QMap<QString, QString>> m_paramErrors;
    QHash<QString, QString> m_marks;
};

}  // namespace zk
