// One category's catalogue metadata and country bans on one form: status
// (confirmed with the number of products on sale it touches), flags, view
// mode, minimum age, allowed forms, both sides' bans, and the mall scope's
// root. Metadata and bans are two records with two writes, always in that
// order; the loaded records stay the reference for unsaved changes.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/staff/shop_admin/shop_admin_refusal.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/staff/shop_admin/shop_admin_tree.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// What the list knows of the mall scope for this category.
struct ShopMetaScope {
    ShopMallScope scope;
    int outsideCount = 0;
    bool blocked = false;
    std::function<void(ShopMallScope)> onScope;
};

struct ShopCategoryMetaDeps {
    ShopAdminNode node;
    ShopMeta meta;
    QList<ShopBan> bans;
    std::shared_ptr<ShopAdminApi> api;
    ShopMetaScope scope;
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    std::function<void(QString text, MessageType kind)> toast;
    // A region code picked, none when left.
    std::function<QCoro::Task<std::optional<QString>>()> pickCountry;
    // Closes the page with its result (true: something was written).
    std::function<void(bool wrote)> done;
    // The capability pack page and the template page; the page rereads its record after either.
    std::function<QCoro::Task<bool>()> openPack;
    std::function<QCoro::Task<bool>()> openTemplate;
};

class ShopCategoryMetaController : public BaseController {
    Q_OBJECT
public:
    // The six product forms in their fixed order.
    static const QStringList& formCodes();

    explicit ShopCategoryMetaController(ShopCategoryMetaDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    // Bumped on every change the form shows.
    const Rx<int>& changes() const { return m_changes; }
    const ShopAdminNode& node() const { return m_deps.node; }
    const ShopMeta& orig() const { return m_orig; }
    const QList<ShopBan>& origBans() const { return m_origBans; }
    const ShopMallScope& scope() const { return m_scope; }
    const ShopMetaScope& scopeFacts() const { return m_deps.scope; }

    int status() const { return m_status; }
    bool sensitive() const { return m_sensitive; }
    bool banned() const { return m_banned; }
    int viewMode() const { return m_viewMode; }
    const QString& ageText() const { return m_age; }
    bool hasForm(const QString& code) const { return m_forms.contains(code); }
    // The stored codes outside the six, in their order: shown, never edited, saved unchanged.
    QStringList otherForms() const;
    const QStringList& countries(int side) const { return side == 1 ? m_store : m_buyer; }
    const QString& image() const { return m_image; }

    void setStatus(int status);
    void setSensitive(bool on);
    void setBanned(bool on);
    void setViewMode(int mode);
    // redraw false: the form keeps its input as it is (typing goes on).
    void setAgeText(const QString& text, bool redraw = true);
    void setForm(const QString& code, bool on);
    void removeCountry(int side, const QString& code);
    QCoro::Task<> addCountry(int side);
    void clearImage();
    // Picks a picture and uploads it; its stored key becomes the icon.
    QCoro::Task<> pickImage();
    bool uploading() const { return m_uploading; }
    // The bytes picked in this visit, for the preview.
    const QByteArray& pickedBytes() const { return m_picked; }

    ShopMeta edited() const;
    QList<ShopBan> editedBans() const;
    bool statusDirty() const { return m_status != m_orig.status; }
    bool metaDirty() const;
    bool bansDirty() const;
    bool dirty() const { return metaDirty() || bansDirty(); }
    bool editable() const { return !m_saving && !m_statusAsking && !m_scopeBusy && !m_scopeAsking; }
    bool saving() const { return m_saving; }
    bool canSave() const { return editable() && !m_uploading && dirty(); }
    bool scopeBusy() const { return m_scopeBusy || m_scopeAsking; }
    bool isRoot() const { return !m_scope.rootCatid.isEmpty() && m_scope.rootCatid == m_deps.node.id; }
    // Shown once save was pressed.
    std::optional<QString> ageError() const;
    // How many saves the form's own checks refused: each brings the first error into view.
    int refusals() const { return m_refusals; }
    const QString& serverError() const { return m_serverError; }
    bool changed() const { return m_changed; }

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }

    // The platform's capability names, for the denied capabilities' text.
    QCoro::Task<> loadCaps();
    bool capsLoading() const { return m_capsLoading; }
    const std::optional<ShopAdminError>& capsError() const { return m_capsError; }
    // "shopadm_meta_deny_none", or the denied capabilities by name.
    QString denyText() const;
    QCoro::Task<> openPack();
    QCoro::Task<> openTemplate();

    QCoro::Task<> save();
    QCoro::Task<> setRoot();
    // Back while changed: asks before discarding.
    QCoro::Task<> leave();

private:
    void reset(const ShopMeta& meta, const QList<ShopBan>& bans);
    void bump() { m_changes.set(m_changes.get() + 1); }
    QCoro::Task<bool> confirmStatus();
    // How a metadata, ban or scope write that did not end done is answered.
    ShopAdminRefusalPage refusalPage();
    QCoro::Task<> reload();
    void toast(const QString& text, MessageType kind) const;
    QCoro::Task<bool> ask(ShopMetaQuestion q);

    ShopCategoryMetaDeps m_deps;
    Rx<int> m_changes{0};
    ShopMeta m_orig;
    QList<ShopBan> m_origBans;
    QString m_age, m_image;
    bool m_sensitive = false, m_banned = false;
    int m_viewMode = 0, m_status = 0;
    QStringList m_forms, m_store, m_buyer;
    ShopMallScope m_scope;
    bool m_scopeBusy = false, m_scopeAsking = false, m_saving = false, m_statusAsking = false, m_uploading = false;
    bool m_submitted = false, m_changed = false;
    int m_refusals = 0;
    QString m_serverError;
    QByteArray m_picked;
    std::optional<QList<ShopCapName>> m_caps;
    bool m_capsLoading = false;
    std::optional<ShopAdminError> m_capsError;
};

}  // namespace zk
