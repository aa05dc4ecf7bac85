// A store's funds page: what the platform holds per asset with its holds and
// debts, the last 30 days of payments outside the platform, the statements by
// day or month (walked window by window, see shop_fund_walk.h), the export
// jobs with their downloads, and for the owner the way to ask for an export.
// A generation drops every reply of an earlier load and of a closed page; a
// statements load also drops itself when the tab changed meanwhile.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_fund.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMFundExportArgs {
    QString merchantid;
    std::optional<QDate> today;  // the server's; none: the device's
    QString tz;
};

struct ShopMFundDeps {
    // Reads throw ShopFeatureOffError or ShopFundFailure.
    std::function<QCoro::Task<ShopFundSummary>(QString merchantid)> summary;
    std::function<QCoro::Task<ShopFundStatements>(QString merchantid, QString from, bool monthly, QString to)> statements;
    std::function<QCoro::Task<QList<ShopFundExport>>(QString merchantid)> exports;
    std::function<QCoro::Task<QString>(QString merchantid, QString exportid)> exportUrl;
    // Opens a link in the system browser; false when it did not open. None: never opens.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    // The export sheet; true once it started an export.
    std::function<QCoro::Task<bool>(ShopMFundExportArgs args)> exportSheet;
    // The settlements page, handed this page's client; ends when it closes.
    std::function<QCoro::Task<>(QString merchantid)> openSettles;
    std::function<void(const QString& text, MessageType type)> toast;
    // The device clock (epoch ms).
    std::function<qint64()> nowMs;
};

struct ShopMFundState {
    std::optional<ShopFundSummary> summary;
    bool loading = true;
    bool featureOff = false;
    std::optional<QString> error;
    int tab = 0;  // 0 by day, 1 by month
    QList<ShopFundStatement> statements;
    std::optional<QDate> nextAnchor;
    bool stmtsLoading = false;
    bool truncated = false;
    std::optional<QString> stmtsError;
    QList<ShopFundExport> exports;
    QSet<QString> opening;  // export ids whose link is being opened
};

// One amount row of a card: its name (the label and key part), the amount in its unit.
struct ShopMFundRow {
    QString name;
    std::optional<ShopAmount> amount;  // none: "—"
    bool danger = false;
    bool bold = false;
};

// What one export job's row shows.
struct ShopMFundExportRow {
    QString kind;
    QString by;
    QString range;
    QString state;
    bool downloadable = false;
};

class ShopMFundController : public BaseController {
    Q_OBJECT
public:
    ShopMFundController(ShopMFundDeps deps, QString merchantid, bool owner, QObject* parent = nullptr);
    ~ShopMFundController() override;
    void onClose() override;

    const Rx<ShopMFundState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    bool owner() const { return m_owner; }
    qint64 nowMs() const;

    // The rows of an asset's block: escrow, reserve, settled, in flight (only
    // when above 0), debt (danger when above 0), overdue (only when above 0).
    static QList<ShopMFundRow> assetRows(const ShopFundAsset& asset);
    // The name over an asset's block: a code as it is; a crypto key by the
    // symbol a receipt or statement line of it carries, else the key itself.
    static QString assetTitle(const QString& asset, const ShopFundSummary& summary,
                              const QList<ShopFundStatement>& statements);
    // The rows of a statement card after "paid": each only when it is not zero.
    static QList<ShopMFundRow> stmtRows(const ShopFundStatement& line);
    static std::optional<ShopAmount> stmtUnit(const ShopFundStatement& line);
    static std::optional<ShopAmount> offplatUnit(const ShopFundOffplat& receipt);
    // "shoppay_kind_" and the method within 1 to 5.
    static QString methodKey(qint64 method);
    static ShopMFundExportRow exportRow(const ShopFundExport& job, qint64 nowMs);
    // The notice of an asset's holds (shopFundHoldText).
    static QString holdText(const QList<ShopFundHold>& holds);

    void start();
    void reload() { launch(load()); }
    void setTab(int tab);
    void more() { launch(loadStmts(true)); }
    void retryStmts() { launch(loadStmts(false)); }
    void download(const QString& exportid) { launch(downloadTask(exportid)); }
    void openSettles() { launch(settlesTask()); }
    void askExport() { launch(exportTask()); }

    QCoro::Task<> load();
    QCoro::Task<> loadStmts(bool more);
    QCoro::Task<> loadExports();
    QCoro::Task<> downloadTask(QString exportid);
    QCoro::Task<> settlesTask();
    QCoro::Task<> exportTask();

private:
    bool current(quint64 ticket) const { return !isClosed() && m_gen.isCurrent(ticket); }

    ShopMFundDeps m_deps;
    QString m_merchantid;
    bool m_owner = false;
    Rx<ShopMFundState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
