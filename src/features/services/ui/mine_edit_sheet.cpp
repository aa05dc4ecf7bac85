#include "features/services/ui/mine_edit_sheet.h"

#include "core/translator.h"
#include "features/services/ui/service_tiles.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace mine_edit_sheet_detail {

// Starts a drag of its row on press; the release drops it on the row under the pointer.
class DragHandle : public QLabel {
public:
    DragHandle(MineEditList* list, int index) : m_list(list), m_index(index) {
        setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, presentThemeColor().soft(), 24, devicePixelRatioF()));
        setContentsMargins(8, 0, 8, 0);
        setCursor(Qt::OpenHandCursor);
        setToolTip(zk::tr(QStringLiteral("home_bar_drag")));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_dragging) return;
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        const int to = m_list->rowAt(e->globalPosition().toPoint());
        // Moving rebuilds the rows, this handle among them.
        if (to >= 0 && to != m_index) m_list->move(m_index, to);
    }

private:
    MineEditList* m_list;
    int m_index;
    bool m_dragging = false;
};

}  // namespace mine_edit_sheet_detail

MineEditList::MineEditList(QList<ServiceEntry> entries, QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)) {
    setObjectName(QStringLiteral("mine_edit_list"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    render();
}

QList<qint64> MineEditList::ids() const {
    QList<qint64> out;
    for (const ServiceEntry& e : m_entries) out << e.id;
    return out;
}

void MineEditList::removeAt(int index) {
    if (index < 0 || index >= m_entries.size()) return;
    m_entries.removeAt(index);
    render();
}

void MineEditList::move(int from, int to) {
    if (from < 0 || from >= m_entries.size() || to < 0 || to >= m_entries.size() || from == to) return;
    m_entries.move(from, to);
    render();
}

int MineEditList::rowAt(const QPoint& globalPos) const {
    int index = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRect r(m_rows[i]->mapToGlobal(QPoint(0, 0)), m_rows[i]->size());
        if (globalPos.y() >= r.top()) index = i;
    }
    return m_rows.isEmpty() ? -1 : std::max(index, 0);
}

void MineEditList::render() {
    // The old rows may be inside their own click: out of the list now, deleted later.
    for (QWidget* r : std::as_const(m_rows)) {
        r->hide();
        r->setParent(nullptr);
        r->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        const ServiceEntry& e = m_entries[i];
        const QString id = QString::number(e.id);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("mine_edit_row_") + id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 6, 4, 6);
        h->setSpacing(12);
        h->addWidget(makeServiceIcon(e, 24, false, row));
        auto* name = new ScaledLabel(e.name, 11, row);
        h->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("mine_edit_remove_") + id);
        remove->setAutoRaise(true);
        remove->setIcon(AppIcons::icon(AppIcon::removeCircle, presentThemeColor().dangerAction()));
        remove->setIconSize(QSize(22, 22));
        remove->setToolTip(zk::tr(QStringLiteral("services_remove")));
        remove->setAccessibleName(remove->toolTip());
        connect(remove, &QToolButton::clicked, this, [this, i] { removeAt(i); });
        h->addWidget(remove);
        auto* drag = new mine_edit_sheet_detail::DragHandle(this, i);
        drag->setObjectName(QStringLiteral("mine_edit_drag_") + id);
        h->addWidget(drag);
        m_column->addWidget(row);
        m_rows << row;
    }
}

QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<ServiceEntry> entries,
                                                    OverlayHost* host) {
    if (!context) co_return std::nullopt;
    auto* list = new MineEditList(std::move(entries));
    auto* done = new QPushButton(zk::tr(QStringLiteral("services_done")));
    done->setObjectName(QStringLiteral("services_done"));
    done->setProperty("variant", QStringLiteral("filled"));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("services_edit")),
                                    zk::tr(QStringLiteral("services_edit_hint")), {list}, done});
    QPointer<AppFormSheet> sheetGuard = sheet;
    QPointer<MineEditList> listGuard = list;
    QObject::connect(done, &QPushButton::clicked, sheet, [sheetGuard, listGuard] {
        if (sheetGuard && listGuard) sheetGuard->finish(listGuard->ids());
    });
    auto open = AppFormSheet::open(sheet, host);
    const std::any answer = co_await open;
    std::optional<QList<qint64>> out;
    if (const auto* ids = std::any_cast<QList<qint64>>(&answer)) out = *ids;
    co_return out;
}

}  // namespace zk
