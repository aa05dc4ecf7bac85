#include "page_parts/staff/kit/ui/admin_paged_list_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_row_column.h"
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
    // The rows are placed by a column of their own: a box layout would lay out
    // every row again on each page.
    m_rows = new AppRowColumn(body);
    column->addWidget(m_rows);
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

void AdminPagedListView::setRows(const QList<QWidget*>& given) {
    // Each widget once, in its first place.
    QList<QWidget*> rows;
    rows.reserve(given.size());
    QSet<QWidget*> listed;
    for (QWidget* w : given)
        if (w && !listed.contains(w)) {
            listed.insert(w);
            rows.append(w);
        }
    // Take out what is no longer shown, a run at a time.
    for (int i = m_rows->count() - 1; i >= 0;) {
        if (listed.contains(m_rows->rowAt(i))) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !listed.contains(m_rows->rowAt(first - 1))) --first;
        m_rows->removeRows(first, i - first + 1);
        i = first - 1;
    }
    QSet<QWidget*> shown;
    for (int i = 0; i < m_rows->count(); ++i) shown.insert(m_rows->rowAt(i));
    // The rest stays where it is; new rows go in by runs, a kept row out of
    // order is moved alone.
    for (int i = 0; i < rows.size();) {
        QWidget* w = rows.at(i);
        if (i < m_rows->count() && m_rows->rowAt(i) == w) {
            ++i;
            continue;
        }
        if (!shown.contains(w)) {
            int end = i + 1;
            while (end < rows.size() && !shown.contains(rows.at(end))) ++end;
            const QList<QWidget*> fresh = rows.mid(i, end - i);
            m_rows->insertRows(i, fresh);
            for (QWidget* f : fresh) shown.insert(f);
            i = end;
            continue;
        }
        m_rows->insertRows(i, m_rows->takeRows(m_rows->indexOf(w)));
        ++i;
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
