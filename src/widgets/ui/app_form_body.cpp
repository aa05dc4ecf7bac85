#include "widgets/ui/app_form_body.h"

#include "widgets/ui/app_page_frame.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

AppFormBody::AppFormBody(const QList<QWidget*>& children, QMargins insets, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("app_form_body"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("app_form_body_inner"));
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(insets);
    m_column->setSpacing(12);
    m_column->addStretch(1);
    for (QWidget* c : children) addChild(c);
    setWidget(inner);
    // The body fills the width; its content keeps to the content width.
    AppPageFrame::scroll(this, [this, insets](QMargins frame) { m_column->setContentsMargins(insets + frame); });
}

void AppFormBody::addChild(QWidget* child) {
    if (child) m_column->insertWidget(m_column->count() - 1, child);
}

void redrawFormKeepingPlace(QWidget* page, const std::function<void()>& rebuild) {
    QString focusKey;
    int cursor = -1;
    if (QWidget* f = QApplication::focusWidget(); f && page->isAncestorOf(f)) {
        if (auto* edit = qobject_cast<QLineEdit*>(f)) cursor = edit->cursorPosition();
        focusKey = f->objectName();
    }
    int scrollAt = 0;
    if (auto* body = page->findChild<AppFormBody*>()) scrollAt = body->verticalScrollBar()->value();
    rebuild();
    if (auto* body = page->findChild<AppFormBody*>()) {
        body->widget()->adjustSize();
        body->verticalScrollBar()->setValue(scrollAt);
    }
    if (!focusKey.isEmpty())
        if (auto* edit = page->findChild<QLineEdit*>(focusKey)) {
            edit->setFocus();
            if (cursor >= 0) edit->setCursorPosition(cursor);
        }
}

}  // namespace zk
