/*
 * Keeps the list of live instance pages and reloads those of one instance when it is opened again.
 * Entries are removed by tag, since several may share an instid, and looked up by instid.
 * openFlowDetail tries the way back first and walks the hosts only when that succeeds.
 */
#include "services/flow/engine/flow_detail_pages.h"

#include "routing/navigation.h"
#include "services/flow/engine/flow_registries.h"

#include <QPointer>

namespace zk {

QString FlowDetailPages::tagOf(const QString& instid, int pageId) {
    return QStringLiteral("flow_detail:%1:%2").arg(instid).arg(pageId);
}

void FlowDetailPages::add(const QString& instid, const QString& tag, FlowDetailHost* host) {
    m_live.append(Live{instid, tag, host});
}

void FlowDetailPages::remove(const QString& tag) {
    for (qsizetype i = 0; i < m_live.size(); ++i) {
        if (m_live.at(i).tag != tag) continue;
        // The entry leaves the list before closed is emitted, so a slot that calls hostsOf or tags
        // no longer finds it. The id is moved into a local because the entry is gone by then.
        const QString instid = m_live.takeAt(i).instid;
        Q_EMIT closed(instid);
        return;
    }
}

QList<FlowDetailHost*> FlowDetailPages::hostsOf(const QString& instid) const {
    QList<FlowDetailHost*> out;
    for (const Live& l : m_live) {
        if (l.instid == instid && l.host) out << l.host;
    }
    return out;
}

QStringList FlowDetailPages::tags() const {
    QStringList out;
    for (const Live& l : m_live) out << l.tag;
    return out;
}

QCoro::Task<> openFlowDetail(FlowDetailPages* pages, QString instid) {
    if (instid.isEmpty()) co_return;
    const RouteQuery query{{QStringLiteral("id"), instid}};
    if (!backToRoute(RouteId::adminFlowDetail, query)) {
        openRoute(RouteId::adminFlowDetail, query);
        co_return;
    }
    if (!pages) co_return;
    // The registry may be destroyed while a reload is awaited; the guard then turns null and the
    // loop ends before pages is used again.
    QPointer<FlowDetailPages> guard(pages);
    // One at a time, each looked up again: a reload may close a page.
    for (int i = 0;; ++i) {
        if (!guard) co_return;
        const QList<FlowDetailHost*> hosts = pages->hostsOf(instid);
        if (i >= hosts.size()) co_return;
        auto reload = hosts.at(i)->load();
        co_await reload;
    }
}

}  // namespace zk
