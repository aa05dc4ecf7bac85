/*
 * Keeps a sheet body in step with its editor and presents it so that closing goes through a
 * callback. A change queues one redraw, which clears the old host widget, asks the subclass's
 * build for new blocks and then puts focus and cursor back. Widgets therefore last for one drawing
 * only, and lasting state belongs in the subclass or its editor. The free functions supply small
 * texts, busy buttons and the guarded sheet.
 */
#include "features/staff/sys_chain/ui/sys_chain_sheet_frame.h"

#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

SysChainSheetFrame::SysChainSheetFrame(const QString& key, const Rx<quint64>& changes, QWidget* parent) : QWidget(parent) {
    setObjectName(key);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    changes.changes(this, [this](quint64) { schedule(); });
}

void SysChainSheetFrame::schedule() {
    // Several changes before the event loop runs again share one redraw: the first sets the flag
    // and queues it, the others return here.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so a change raised during redraw queues another drawing and is
        // not lost.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

void SysChainSheetFrame::redraw() {
    // The typed field keeps the keyboard across the redraw.
    QString focused;
    int cursor = -1;
    // Focus outside this body is left alone. Inside it the field is remembered by object name,
    // since the widget itself is replaced.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && isAncestorOf(edit)) {
        focused = edit->objectName();
        cursor = edit->cursorPosition();
    }
    clearLayoutLater(m_column);
    auto* host = new QWidget(this);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    addGapBetween(col, build(host), 16);
    m_column->addWidget(host);
    if (!focused.isEmpty())
        if (auto* edit = findChild<QLineEdit*>(focused)) {
            edit->setFocus();
            if (cursor >= 0) edit->setCursorPosition(cursor);
        }
}

QLabel* sysChainSmallText(const QString& text, const QString& key, bool danger, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setStyleSheet(danger ? QStringLiteral("font-size:12px;color:#c62828") : QStringLiteral("font-size:12px;color:gray"));
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

void sysChainBusyLabel(QPushButton* b, const QString& label, bool busy) {
    b->setText(busy ? QString() : label);
    if (!busy) return;
    // A widget can hold only one layout, so call this once on a newly made button.
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
}

AppFormSheet* sysChainGuardedSheet(const QString& title, QWidget* body, std::function<void()> onClose) {
    AppFormSheetArgs args;
    args.title = title;
    args.children = {body};
    auto* sheet = new AppFormSheet(std::move(args));
    if (SheetCloseButton* close = sheet->titleRow()->closeButton()) {
        // The close button asks the body first.
        QObject::disconnect(close, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(close, &QAbstractButton::clicked, sheet, [onClose = std::move(onClose)] { onClose(); });
    }
    return sheet;
}

void presentSysChainSheet(QWidget* context, const std::shared_ptr<QPointer<AppFormSheet>>& sheetRef, const QString& title,
                          QWidget* body, std::function<void()> leave) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) {
        // Without an overlay nothing would own the body, so it is deleted here together with its
        // children, such as an editor parented to it.
        delete body;
        return;
    }
    // Copied, not moved, because the overlay's close request below still needs leave.
    AppFormSheet* sheet = sysChainGuardedSheet(title, body, leave);
    *sheetRef = sheet;
    // The close button, Escape and a tap outside all leave through the editor:
    // it asks first while something is unsaved, and holds while a write runs.
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    o.onCloseRequest = std::move(leave);
    if (OverlayEntry* entry = host->push(sheet, o)) AppFormSheet::fitToRows(sheet, entry);
}

}  // namespace zk
