// The console's data exports: the list as the server has it, a new export
// filed as an approval flow through its own form, and a ready file's link
// fetched through the step-up and opened in the system browser. Loads move
// the generation on, so only the last one lands; the startable flows are
// asked once, beside the first load. Expiry is worked out from the clock at
// each draw, so a ready file stops being offered once its time has passed
// without another load.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/write_outcome.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/shop_ops/admin_shop_export.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

struct ShopOpsExportDeps {
    // "/admin/shop/export/list"; throws AdminShopOpsError for a refusal.
    std::function<QCoro::Task<QList<AdminShopPExport>>()> exports;
    // The flows the operator may start; none (or a throw) when the list cannot be had.
    std::function<QCoro::Task<std::optional<QList<FlowStartItem>>>()> startable;
    // The item's form with empty data, its submit starting the flow: whether
    // one started, or was sent without an answer.
    std::function<QCoro::Task<FlowFiled>(FlowStartItem item)> openForm;
    // The link through the step-up; done with "" when the reply names none.
    std::function<QCoro::Task<WriteOutcome<QString>>(QString exportid)> exportUrl;
    // The system browser (http and https only): true when it opened.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    // The approval flow's instance page.
    std::function<void(QString instid)> openInstance;
    std::function<void(const QString& text, MessageType type)> toast;
    std::function<qint64()> nowMs;  // unset: the system clock
};

struct ShopOpsExportState {
    QList<AdminShopPExport> exports;
    bool loading = true;
    bool denied = false;
    bool starting = false;
    std::optional<QString> errorText;
    std::exception_ptr error;
    std::optional<FlowStartItem> startItem;  // the startable "shop_export" flow
    bool startMissing = false;               // the startable flows could not be had
    QSet<QString> downloading;
};

class ShopOpsExportController : public BaseController {
    Q_OBJECT
public:
    static inline const QString kBizType = QStringLiteral("shop_export");

    explicit ShopOpsExportController(ShopOpsExportDeps deps, QObject* parent = nullptr);
    ~ShopOpsExportController() override;
    void onClose() override;

    // The badge of an export at now: neutral once expired, then by state.
    static BadgeTone tone(const AdminShopPExport& e, qint64 nowMs);

    const Rx<ShopOpsExportState>& state() const { return m_state; }
    qint64 nowMs() const;

    // The first load and, beside it, the startable flows; once.
    void start();
    void reload() { launch(load()); }
    QCoro::Task<> load();
    // Offered only while a startable item is known; one form at a time.
    QCoro::Task<> newExport();
    // A second tap while its link is on the way does nothing.
    QCoro::Task<> download(AdminShopPExport e);
    void openInstance(const QString& instid) const;

private:
    QCoro::Task<> loadStartable();

    ShopOpsExportDeps m_deps;
    Rx<ShopOpsExportState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
