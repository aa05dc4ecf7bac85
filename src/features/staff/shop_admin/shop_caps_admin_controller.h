// The platform's capability record on one page: the switch-off rules (a
// capability off in some countries or everywhere), each added or removed with
// a write at once, and the review sampling, written with the rules as read.
// Every write carries the record's version; a success or a conflict rereads.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopCapsAdminDeps {
    std::shared_ptr<ShopCapsAdminApi> api;
    // The add sheet over the capability list: a rule, or none when dismissed.
    std::function<QCoro::Task<std::optional<AdminCapOff>>(QList<ShopCapName> caps)> pickRule;
};

class ShopCapsAdminController : public BaseController {
    Q_OBJECT
public:
    explicit ShopCapsAdminController(ShopCapsAdminDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& changes() const { return m_changes; }
    const std::optional<AdminCaps>& caps() const { return m_caps; }
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& error() const { return m_error; }
    bool saving() const { return m_saving; }

    const QString& sampleText() const { return m_sample; }
    const QString& dailyText() const { return m_daily; }
    const QString& newStoreText() const { return m_newStore; }
    bool keyword() const { return m_keyword; }
    void setSampleText(const QString& text) { m_sample = text; }
    void setDailyText(const QString& text) { m_daily = text; }
    void setNewStoreText(const QString& text) { m_newStore = text; }
    void setKeyword(bool on);

    // Shown once save was pressed: "shopadm_caps_bad_pct" and "shopadm_caps_bad_n" translated.
    std::optional<QString> sampleError() const;
    std::optional<QString> dailyError() const;
    std::optional<QString> newStoreError() const;
    // A rule's title: the capability's name, else its code.
    QString ruleTitle(const AdminCapOff& rule) const;

    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> saveReview();
    QCoro::Task<> add();
    QCoro::Task<> remove(int index);

private:
    QCoro::Task<> write(QList<AdminCapOff> rules, AdminCapsReview review);
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopCapsAdminDeps m_deps;
    Rx<int> m_changes{0};
    std::optional<AdminCaps> m_caps;
    QString m_errorText;
    std::optional<Result> m_error;
    bool m_saving = false, m_submitted = false, m_keyword = false;
    QString m_sample, m_daily, m_newStore;
};

// The percentage as basis points, none unless 0 to 10000.
std::optional<qint64> shopCapsSampleBp(const QString& text);
// A trimmed whole number, none otherwise.
std::optional<qint64> shopCapsCount(const QString& text);

}  // namespace zk
