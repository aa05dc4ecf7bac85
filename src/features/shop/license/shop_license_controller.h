// One store's business licences: which required kinds are covered, the
// licences submitted, their states, expiry and refusal reasons. The owner may
// withdraw a licence in review and open the submission form; other staff read
// the page only. A reload keeps the old content on screen while it runs.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "models/shop/common/shop_license.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopLicenseApi;

struct ShopLicenseDeps {
    ShopLicenseApi* api = nullptr;   // must outlive the page
    std::function<QDateTime()> now;  // the local time
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // The submission form; true after a submission went through.
    std::function<QCoro::Task<bool>(ShopLicenseApi* api, QString merchantid, ShopLicenseList list, QDateTime openedAt)>
        openSubmit;
};

struct ShopLicensePageState {
    bool loading = true;
    std::optional<QString> error;
    bool owner = false;
    ShopLicenseList list;
    bool busy = false;  // a withdrawal runs
};

class ShopLicenseController : public BaseController {
    Q_OBJECT
public:
    ShopLicenseController(ShopLicenseDeps deps, QString merchantid, QObject* parent = nullptr);

protected:
    // The page title in the present language.
    void retranslate() override;

public:

    const Rx<ShopLicensePageState>& state() const { return m_state; }
    const QString& merchantid() const { return m_mid; }
    QDateTime now() const;

    void start();
    void reload() { launch(load()); }
    void withdraw(const QString& licid) { launch(withdrawTask(licid)); }
    void submit() { launch(submitTask()); }

    QCoro::Task<> load();
    QCoro::Task<> withdrawTask(QString licid);
    QCoro::Task<> submitTask();

private:
    ShopLicenseDeps m_deps;
    QString m_mid;
    Rx<ShopLicensePageState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
