#include "page_parts/staff/kit/ui/admin_paged_list_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"

#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace zk {

AdminPagedListView::AdminPagedListView(AdminPagedListArgs args, QWidget* parent)
    : QScrollArea(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("admin-paged-list"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    m_header = m_args.header;
    if (m_header) column->addWidget(m_header);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    m_footBox = new QVBoxLayout;
    column->addLayout(m_footBox);
    column->addStretch(1);
    setWidget(body);
    // Queued: rows landing change the range, and asking for a page from
    // inside a layout pass would build rows within it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { queueNearEnd(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { queueNearEnd(); });
    m_pull = new PullRefresh(this, [this]() { return onRefresh ? onRefresh() : readyTask(); });
}

AdminPagedListView::~AdminPagedListView() = default;

int AdminPagedListView::rowCount() const { return m_rows->count(); }

void AdminPagedListView::setRows(const QList<QWidget*>& rows) {
    const QSet<QWidget*> keep(rows.begin(), rows.end());
    // Take out what is no longer shown; the rest is put back in order.
    for (int i = m_rows->count() - 1; i >= 0; --i) {
        QWidget* w = m_rows->itemAt(i)->widget();
        if (!w) continue;
        if (!keep.contains(w)) {
            m_rows->takeAt(i);
            delete w;
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* w = rows[i];
        if (i < m_rows->count() && m_rows->itemAt(i)->widget() == w) continue;
        m_rows->removeWidget(w);
        m_rows->insertWidget(i, w);
        w->show();
    }
}

void AdminPagedListView::setFoot(Foot foot, const std::optional<LoadFailError>& error) {
    if (foot == m_foot && foot != Foot::failed) return;
    m_foot = foot;
    delete m_footWidget;
    m_footWidget = nullptr;
    const bool rowsShown = m_rows->count() > 0;
    switch (foot) {
    case Foot::none: break;
    case Foot::loading:
        if (rowsShown) {
            auto* box = new QWidget;
            auto* l = new QHBoxLayout(box);
            l->setContentsMargins(28, 28, 28, 28);
            l->addWidget(new AppInlineSpinner({}, box), 0, Qt::AlignCenter);
            m_footWidget = box;
        } else {
            auto* box = new QWidget;
            auto* l = new QVBoxLayout(box);
            l->setContentsMargins(0, 48, 0, 0);
            l->addWidget(new AppLogoBusy({}, box), 0, Qt::AlignHCenter);
            m_footWidget = box;
        }
        break;
    case Foot::failed: {
        AppLoadFailStateArgs a;
        if (error) a.result = error->result();
        a.compact = true;
        a.onRetry = [this] {
            if (onRetry) onRetry();
        };
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(16, rowsShown ? 16 : 48, 16, 16);
        auto* fail = new AppLoadFailState(std::move(a), box);
        fail->setObjectName(QStringLiteral("admin_paged_error"));
        l->addWidget(fail);
        m_footWidget = box;
        break;
    }
    case Foot::end: {
        auto* gap = new QWidget;
        gap->setFixedHeight(16);
        m_footWidget = gap;
        break;
    }
    case Foot::empty: {
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(16, 48, 16, 16);
        const QString text = m_args.emptyText.isEmpty() ? zk::tr(QStringLiteral("admin_queue_empty")) : m_args.emptyText;
        auto* empty = new AppEmptyState(m_args.emptyIcon.value_or(AppIcon::listAlt), text, box);
        empty->setObjectName(QStringLiteral("admin_paged_empty"));
        l->addWidget(empty);
        m_footWidget = box;
        break;
    }
    }
    if (m_footWidget) m_footBox->addWidget(m_footWidget);
}

void AdminPagedListView::queueNearEnd() {
    if (m_nearEndQueued) return;
    m_nearEndQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_nearEndQueued = false;
        checkNearEnd();
    }, Qt::QueuedConnection);
}

void AdminPagedListView::checkNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    const int left = std::max(0, bar->maximum() - bar->value());
    if (left < kNearEnd && onNearEnd) onNearEnd();
}

}  // namespace zk
