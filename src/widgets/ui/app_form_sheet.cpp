#include "widgets/ui/app_form_sheet.h"

#include "core/registry.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace app_form_sheet_detail {

QScrollArea* plainScroll(QWidget* inner, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inner);
    return area;
}

}  // namespace app_form_sheet_detail

AppFormSheet::AppFormSheet(AppFormSheetArgs args, QWidget* parent) : QWidget(parent) {
    namespace d = app_form_sheet_detail;
    setObjectName(QStringLiteral("app_form_sheet"));
    setAutoFillBackground(true);
    const bool hasSubtitle = !args.subtitle.isEmpty();

    auto* titleBox = new QWidget;
    auto* titleCol = new QVBoxLayout(titleBox);
    titleCol->setContentsMargins(16, 0, 16, 0);
    AppSheetTitleArgs ta;
    ta.title = args.title;
    ta.maxLines = 2;
    ta.topSpace = 20;
    ta.bottomSpace = hasSubtitle ? 6 : 16;
    ta.closable = true;
    ta.closeKey = QStringLiteral("app_form_sheet_close");
    m_title = new AppSheetTitle(std::move(ta));
    m_title->setObjectName(QStringLiteral("app_form_sheet_title"));
    titleCol->addWidget(m_title);
    m_titleArea = d::plainScroll(titleBox, this);

    auto* bodyBox = new QWidget;
    auto* col = new QVBoxLayout(bodyBox);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(0);
    // The subtitle scrolls with the fields, not with the title.
    if (hasSubtitle) {
        col->addWidget(AppSheetTitle::subtitleOf(args.subtitle));
        col->addSpacing(16);
    }
    addGapBetween(col, args.children);
    if (args.footer) {
        col->addSpacing(16);
        col->addWidget(args.footer);
    }
    col->addStretch(1);
    m_body = d::plainScroll(bodyBox, this);
    m_body->setObjectName(QStringLiteral("app_form_sheet_body"));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_titleArea);
    box->addWidget(m_body, 1);
    limitTitle();
}

OverlayEntry* AppFormSheet::present(AppFormSheet* sheet, OverlayHost* host) {
    if (!host) host = OverlayHost::of(sheet);
    if (!host) {
        delete sheet;
        return nullptr;
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    return host->push(sheet, o);
}

QCoro::Task<std::any> AppFormSheet::open(AppFormSheet* sheet, OverlayHost* host) {
    OverlayEntry* entry = present(sheet, host);
    if (!entry) co_return std::any();
    OverlayResultAwaiter waiter{entry->outcome()};
    co_return co_await waiter;
}

bool AppFormSheet::finish(std::any result) {
    OverlayEntry* entry = OverlayHost::entryOf(this);
    if (!entry || entry->isFinished()) return false;
    entry->finish(std::move(result));
    return true;
}

void AppFormSheet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    limitTitle();
}

void AppFormSheet::limitTitle() {
    // At most half the sheet's height; the title row scrolls inside that.
    QWidget* inner = m_titleArea->widget();
    const int w = std::max(1, width());
    const int want = inner->hasHeightForWidth() ? inner->heightForWidth(w) : inner->sizeHint().height();
    const int cap = height() > 0 ? height() / 2 : want;
    const int h = std::max(0, std::min(want, cap));
    if (m_titleArea->height() != h || m_titleArea->maximumHeight() != h) m_titleArea->setFixedHeight(h);
}

namespace app_form_sheet_fit_detail {

class FitToRows : public QObject {
public:
    FitToRows(AppFormSheet* sheet, QWidget* entry) : QObject(entry), m_sheet(sheet), m_entry(entry) {
        entry->installEventFilter(this);
        if (QWidget* rows = sheet->body()->widget()) rows->installEventFilter(this);
        sheet->titleArea()->installEventFilter(this);
        fit();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) fit();
        return false;
    }

private:
    void fit() {
        if (!m_sheet || !m_entry) return;
        QWidget* rows = m_sheet->body()->widget();
        const int width = m_sheet->width() > 0 ? m_sheet->width() : m_entry->width();
        if (!rows || width <= 0) return;
        const int body = rows->hasHeightForWidth() ? rows->heightForWidth(width) : rows->sizeHint().height();
        const int top = m_entry->layout() ? m_entry->layout()->contentsMargins().top() : 0;
        const int room = m_entry->height() - top;
        const int want = body + m_sheet->titleArea()->height() + 2;
        const int h = room > 0 ? std::min(want, room) : want;
        if (m_sheet->minimumHeight() != h) m_sheet->setMinimumHeight(h);
    }

    QPointer<AppFormSheet> m_sheet;
    QPointer<QWidget> m_entry;
};

}  // namespace app_form_sheet_fit_detail

void AppFormSheet::fitToRows(AppFormSheet* sheet, QWidget* entry) {
    if (sheet && entry) new app_form_sheet_fit_detail::FitToRows(sheet, entry);
}

}  // namespace zk
