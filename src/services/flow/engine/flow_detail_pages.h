// The instance pages that exist, in the order they were made, and the way any
// feature opens an instance: back to its page when one is on the root stack
// (and every live page of it reloads), else a new page. One per process,
// owned by start-up; the desk refreshes when a page closes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class FlowDetailHost;

class FlowDetailPages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A page's tag: "flow_detail:<instid>:<n>", n the router's number of the page,
    // which grows with every page made, so two pages of one instance differ.
    static QString tagOf(const QString& instid, int pageId);
    // host outlives its entry: the page removes it before the host goes.
    void add(const QString& instid, const QString& tag, FlowDetailHost* host);
    // Emits closed when tag was live.
    void remove(const QString& tag);
    QList<FlowDetailHost*> hostsOf(const QString& instid) const;
    QStringList tags() const;

Q_SIGNALS:
    void closed(const QString& instid);

private:
    struct Live {
        QString instid;
        QString tag;
        FlowDetailHost* host = nullptr;
    };
    QList<Live> m_live;
};

// An empty id does nothing.
QCoro::Task<> openFlowDetail(FlowDetailPages* pages, QString instid);

}  // namespace zk
