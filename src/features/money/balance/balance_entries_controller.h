// "/balance_entries": the ledger entries page by page through the server's
// cursor, filtered by asset, entry types, direction and a day range. A filter
// change starts a new generation; answers of an older one are dropped.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "features/money/balance/balance_entries_filter.h"
#include "features/money/balance/balance_read_deps.h"
#include "models/money/balance/balance_records.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QTimeZone>

#include <any>
#include <optional>

namespace zk {

struct BalanceEntriesArgs {
    QString asset;
    int dir = 0;  // 0 all, 1 income, 2 expense
    QList<qint64> types;
    std::optional<qint64> from;
    std::optional<qint64> to;
};

BalanceEntriesArgs balanceEntriesArgsOf(const std::any& arguments);

class BalanceEntriesController : public BaseController {
    Q_OBJECT
public:
    BalanceEntriesController(BalanceReadDeps deps, BalanceEntriesArgs args, QObject* parent = nullptr);

    const Rx<QList<BalanceAsset>>& assets() const { return m_assets; }
    const Rx<QList<BalanceAsset>>& chipAssets() const { return m_chipAssets; }
    const Rx<QList<BalanceEntry>>& entries() const { return m_entries; }
    const Rx<bool>& loadingFirst() const { return m_loadingFirst; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }
    const Rx<bool>& end() const { return m_end; }
    const Rx<BalanceEntriesFilter>& filter() const { return m_filter; }
    int activeCount() const { return m_filter.get().activeCount(); }
    bool masked() const { return m_masked; }

    void onInit() override;

protected:
    void retranslate() override { title().set(zk::tr(QStringLiteral("balance_entries_title"))); }

public:
    void onClose() override;
    void load();
    void reload();
    void more();
    void retryPage();
    void applyFilter(const BalanceEntriesFilter& filter);
    // The filter sheet; a confirmed value is applied.
    void openFilter();
    std::optional<BalanceAsset> assetOf(const QString& code) const;
    // ("*", all) first, then the chips' and the pages' assets, then a preset code not met yet.
    QList<QPair<QString, QString>> assetOptions(const QString& current) const;
    void openEntry(const BalanceEntry& entry);

    static qint64 dayStart(qint64 time, const QTimeZone& zone = QTimeZone::systemTimeZone());
    static qint64 dayEnd(qint64 time, const QTimeZone& zone = QTimeZone::systemTimeZone());

private:
    QCoro::Task<> reloadTask();
    QCoro::Task<> fetch(quint64 generation, QString cursor);
    QCoro::Task<> loadChips();
    QCoro::Task<> filterTask();
    void mergeAssets(const QList<BalanceAsset>& incoming);

    BalanceReadDeps m_deps;
    BalanceEntriesArgs m_args;
    std::optional<BalanceApi> m_api;
    Rx<QList<BalanceAsset>> m_assets;
    Rx<QList<BalanceAsset>> m_chipAssets;
    Rx<BalanceEntriesFilter> m_filter;
    Rx<QList<BalanceEntry>> m_entries;
    Rx<bool> m_loadingFirst{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_moreFailed{false};
    Rx<bool> m_end{false};
    QString m_cursor;
    QSet<QString> m_seen;
    LoadGeneration m_generation;
    bool m_masked = false;
    bool m_closed = false;
};

}  // namespace zk
