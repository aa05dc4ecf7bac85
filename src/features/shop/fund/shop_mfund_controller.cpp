/*
 * Loads a store's funds page into one observable state and turns its records into display rows.
 * The summary comes first; once it is in, the statements and the export jobs load side by side,
 * the statements starting from the day the summary names. Each load takes a new generation, and a
 * statements load carries the current one along with its tab, so late replies are dropped. The
 * coroutines check a QPointer after each wait before touching the object, since the page may be
 * gone by then. The static methods only format and keep no state.
 */
#include "features/shop/fund/shop_mfund_controller.h"

#include "core/text/big_int.h"
#include "core/text/code_key.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/fund/shop_fund_texts.h"
#include "services/shop/fund/shop_fund_walk.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_mfund_controller_detail {

// Text that does not parse as an integer counts as not positive. Amounts are compared as big
// integers, so long values do not overflow.
bool positive(const QString& minor) {
    const std::optional<BigInt> v = parseBigInt(minor);
    return v && *v > 0;
}

// Not zero as the statement card reads it: above 0, or written with a "-".
bool nonZero(const QString& minor) { return minor.startsWith(QLatin1Char('-')) || positive(minor); }

// Needs a non-null pointer, since rethrowing a null one is undefined. load meets this: it gets
// here only with no summary and after a caught exception. Failures of another type, or with an
// empty message, end in the general text.
QString failureText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const ShopFundFailure& f) {
        if (!f.message().isEmpty()) return f.message();
    } catch (...) {
    }
    return zk::tr(QStringLiteral("msg_load_failed"));
}

}  // namespace shop_mfund_controller_detail

ShopMFundController::ShopMFundController(ShopMFundDeps deps, QString merchantid, bool owner, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_owner(owner) {}

// Makes the tickets still held by waiting coroutines stale.
ShopMFundController::~ShopMFundController() { m_gen.invalidate(); }

void ShopMFundController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

qint64 ShopMFundController::nowMs() const {
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// A key that is not crypto is returned unchanged. For a crypto key the receipts are searched
// before the statements, and entries with an empty symbol are passed over: with a symbol missing
// on the receipt but "ABC" on a statement line, the title is "ABC". The key itself is the last
// resort.
QString ShopMFundController::assetTitle(const QString& asset, const ShopFundSummary& summary,
                                       const QList<ShopFundStatement>& statements) {
    if (!shopFundCrypto(asset)) return asset;
    for (const ShopFundOffplat& r : summary.offPlatform)
        if (r.asset == asset && !r.symbol.isEmpty()) return r.symbol;
    for (const ShopFundStatement& l : statements)
        if (l.asset == asset && !l.symbol.isEmpty()) return l.symbol;
    return asset;
}

QList<ShopMFundRow> ShopMFundController::assetRows(const ShopFundAsset& asset) {
    const std::optional<ShopAmount> unit = shopFundHeldUnit(asset.asset);
    // The lambda holds the unit by reference, which is fine as it is used only within this call.
    // Its rows are bold, unlike those of stmtRows.
    const auto row = [&unit](const char* name, const QString& minor, bool danger = false) {
        return ShopMFundRow{QString::fromLatin1(name), shopFundAmount(unit, minor), danger, true};
    };
    QList<ShopMFundRow> rows{row("escrow", asset.pending), row("reserve", asset.reserve), row("settled", asset.settled)};
    if (asset.hasInFlight()) rows << row("inflight", asset.inFlight);
    // Debt is listed even at zero, only without the danger mark; in flight and overdue appear only
    // when there is some.
    rows << row("debt", asset.outstanding, asset.hasDebt());
    if (asset.hasOverdue()) rows << row("overdue", asset.overdue, true);
    return rows;
}

std::optional<ShopAmount> ShopMFundController::stmtUnit(const ShopFundStatement& line) {
    return shopFundUnit(line.asset, line.decimals, false, line.symbol);
}

std::optional<ShopAmount> ShopMFundController::offplatUnit(const ShopFundOffplat& receipt) {
    return shopFundUnit(receipt.asset, receipt.decimals, false, receipt.symbol);
}

// Builds the rows in a fixed order and leaves out zero amounts. A fee of "0" gives no row, a fee
// of "-5" gives one.
QList<ShopMFundRow> ShopMFundController::stmtRows(const ShopFundStatement& line) {
    namespace d = shop_mfund_controller_detail;
    const std::optional<ShopAmount> unit = stmtUnit(line);
    QList<ShopMFundRow> rows;
    const auto add = [&](const char* name, const QString& minor) {
        rows << ShopMFundRow{QString::fromLatin1(name), shopFundAmount(unit, minor), false, false};
    };
    if (d::nonZero(line.refunded)) add("refunded", line.refunded);
    if (d::nonZero(line.fee)) add("fee", line.fee);
    if (d::nonZero(line.subsidy)) add("subsidy", line.subsidy);
    if (d::nonZero(line.settled)) add("settled", line.settled);
    // Tested for above zero only, so a value with a minus sign gives no row here.
    if (d::positive(line.adjusted)) add("adjusted", line.adjusted);
    if (d::nonZero(line.reserveIn)) add("reserve_in", line.reserveIn);
    if (d::nonZero(line.reserveOut)) add("reserve_out", line.reserveOut);
    return rows;
}

QString ShopMFundController::methodKey(qint64 method) {
    return codeKey(QLatin1String("shoppay_kind_"), method, 1, 5);
}

ShopMFundExportRow ShopMFundController::exportRow(const ShopFundExport& job, qint64 nowMs) {
    ShopMFundExportRow r;
    r.kind = zk::tr(shopFundExportKindKey(job.kind));
    r.by = shopFundExportBy(job);
    r.range = shopFundExportRangeText(job);
    r.state = shopFundExportStateText(job, nowMs);
    r.downloadable = job.downloadable(nowMs);
    return r;
}

QString ShopMFundController::holdText(const QList<ShopFundHold>& holds) { return shopFundHoldText(holds); }

// Only the first call loads; later ones are ignored, and reload is the way to load again.
void ShopMFundController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

// The old lines, anchor and truncation mark are cleared together with the switch, so lines by day
// do not stand under the month tab and more() cannot go on from the other tab's anchor. No new
// generation is taken: a running statements load notices the changed tab by itself.
void ShopMFundController::setTab(int tab) {
    if (tab < 0 || tab > 1 || tab == m_state.get().tab) return;
    m_state.update([tab](ShopMFundState& s) {
        s.tab = tab;
        s.statements.clear();
        s.nextAnchor.reset();
        s.truncated = false;
    });
    launch(loadStmts(false));
}

QCoro::Task<> ShopMFundController::load() {
    namespace d = shop_mfund_controller_detail;
    if (!m_deps.summary) co_return;
    QPointer guard = this;
    // Taking a new ticket also outdates a statements load still running from before.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopMFundState& s) {
        s.loading = true;
        s.error.reset();
    });
    std::optional<ShopFundSummary> summary;
    std::exception_ptr failure;
    bool off = false;
    try {
        summary = co_await m_deps.summary(m_merchantid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed()) co_return;
    // Tested before the ticket, so the answer that the feature is off counts even when a newer
    // load has started.
    if (off) {
        m_state.update([](ShopMFundState& s) { s.featureOff = true; });
        co_return;
    }
    if (!m_gen.isCurrent(ticket)) co_return;
    if (!summary) {
        const QString text = d::failureText(failure);
        m_state.update([&text](ShopMFundState& s) {
            s.loading = false;
            s.error = text;
            // The statements load of the earlier generation was dropped: nothing runs now.
            s.stmtsLoading = false;
        });
        co_return;
    }
    m_state.update([&summary](ShopMFundState& s) {
        s.summary = std::move(summary);
        s.loading = false;
    });
    // Started only after the summary is stored, because loadStmts takes its first day from there.
    launch(loadStmts(false));
    launch(loadExports());
}

// Reads one walk of statements, either afresh from today or, with more, onward from the anchor the
// last walk left. Afresh, the server's day goes before the device's. With more and no anchor left
// it returns without touching the state.
QCoro::Task<> ShopMFundController::loadStmts(bool more) {
    if (!m_deps.statements) co_return;
    QPointer guard = this;
    // Takes the current ticket and not a new one, so the load belongs to the last summary load and
    // is dropped with it.
    const quint64 ticket = m_gen.current();
    const ShopMFundState& now = m_state.get();
    const int tab = now.tab;
    const bool monthly = tab == 1;
    std::optional<QDate> anchor;
    if (more)
        anchor = now.nextAnchor;
    else if (now.summary && now.summary->today)
        anchor = now.summary->today;
    else
        anchor = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
    if (!anchor) co_return;
    m_state.update([](ShopMFundState& s) {
        s.stmtsLoading = true;
        s.stmtsError.reset();
    });
    // Copied into the closure along with the reader, so the walk can ask for further windows
    // without touching the controller, which may be gone.
    const QString merchantid = m_merchantid;
    auto read = m_deps.statements;
    ShopFundStmtsRead window = [read, merchantid](QString from, bool isMonthly, QString to) {
        return read(merchantid, std::move(from), isMonthly, std::move(to));
    };
    // True while the page is open, no newer load has begun and the tab is the same. The walk
    // receives it too, and it is asked once more before the result is stored.
    std::function<bool()> still = [guard, ticket, tab] {
        return guard && guard->current(ticket) && guard->m_state.get().tab == tab;
    };
    std::optional<ShopFundWalk> walk;
    bool failed = false;
    try {
        walk = co_await shopFundWalk(*anchor, monthly, std::move(window), still);
    } catch (...) {
        failed = true;
    }
    if (!guard || !still()) co_return;
    if (failed || !walk) {
        // Only the flag and the error change, so lines already shown stay, as does the anchor for
        // another more().
        m_state.update([](ShopMFundState& s) {
            s.stmtsLoading = false;
            s.stmtsError = zk::tr(QStringLiteral("msg_load_failed"));
        });
        co_return;
    }
    m_state.update([&walk, more](ShopMFundState& s) {
        if (more)
            s.statements += walk->lines;
        else
            s.statements = walk->lines;
        s.nextAnchor = walk->next;
        // Going on keeps an earlier truncation: true before and false now stays true. A fresh load
        // replaces the lines and so takes only the new walk's mark.
        s.truncated = (more && s.truncated) || walk->truncated;
        s.stmtsLoading = false;
    });
}

// Not tied to a generation: a list arriving after a newer load has begun is still stored while the
// page is open. A failure is silent.
QCoro::Task<> ShopMFundController::loadExports() {
    if (!m_deps.exports) co_return;
    QPointer guard = this;
    std::optional<QList<ShopFundExport>> jobs;
    try {
        jobs = co_await m_deps.exports(m_merchantid);
    } catch (...) {
        // The earlier list stays.
    }
    if (!guard || isClosed() || !jobs) co_return;
    m_state.update([&jobs](ShopMFundState& s) { s.exports = std::move(*jobs); });
}

// The set of opening ids lets one link be opened at a time per job, while different jobs may run
// together. The id is taken by value because a reference could dangle once the coroutine waits. A
// missing callback, an exception and a link that did not open all end in the same failure toast.
QCoro::Task<> ShopMFundController::downloadTask(QString exportid) {
    if (m_state.get().opening.contains(exportid)) co_return;
    QPointer guard = this;
    m_state.update([&exportid](ShopMFundState& s) { s.opening.insert(exportid); });
    bool opened = false;
    try {
        if (m_deps.exportUrl) {
            const QString url = co_await m_deps.exportUrl(m_merchantid, exportid);
            if (!guard) co_return;
            if (m_deps.openUrl) opened = co_await m_deps.openUrl(url);
        }
    } catch (...) {
        opened = false;
    }
    if (!guard || isClosed()) co_return;
    // Removed after success and failure alike; otherwise the job could not be downloaded again.
    m_state.update([&exportid](ShopMFundState& s) { s.opening.remove(exportid); });
    if (!opened && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_fund_open_failed")), MessageType::fail);
}

QCoro::Task<> ShopMFundController::settlesTask() {
    if (!m_deps.openSettles) co_return;
    co_await m_deps.openSettles(m_merchantid);
}

// Does nothing for anyone but the owner. The sheet gets the server's day and time zone if the
// summary is there. When it ends without starting an export nothing follows; otherwise the job
// list is read again so the new job can appear.
QCoro::Task<> ShopMFundController::exportTask() {
    if (!m_owner || !m_deps.exportSheet) co_return;
    QPointer guard = this;
    ShopMFundExportArgs args;
    args.merchantid = m_merchantid;
    if (const auto& summary = m_state.get().summary) {
        args.today = summary->today;
        args.tz = summary->tz;
    }
    const bool started = co_await m_deps.exportSheet(std::move(args));
    if (!guard || isClosed() || !started) co_return;
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_fund_export_started")), MessageType::success);
    co_await loadExports();
}

}  // namespace zk
