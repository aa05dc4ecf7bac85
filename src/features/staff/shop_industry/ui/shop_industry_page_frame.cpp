/*
 * Builds the widgets the part pages are made of: the frame that hands back a column to fill,
 * wrapped labels, one- or two-line rows, delete and add buttons, and the error notice. Labels,
 * rows, buttons and notices are given the parent passed in, so Qt frees them with it, and a key
 * becomes the object name. No click is connected here: the caller wires the buttons it gets back.
 */
#include "features/staff/shop_industry/ui/shop_industry_page_frame.h"

#include "core/controller/base_controller.h"
#include "core/translator.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

QVBoxLayout* shopIndustryFrame(QWidget* view, BaseController* controller, std::function<void()> back) {
    StaffPageFrameArgs a;
    a.self = view;
    a.controller = controller;
    a.backAction = std::move(back);
    return staffPageFrame(a);
}

// The plain format keeps QLabel from detecting rich text, so a name typed as "<b>x</b>" is shown
// letter by letter.
QLabel* shopIndustryPlain(const QString& text, QWidget* parent, const QString& style) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Only the texts layout stretches, so buttons the caller adds to the row's layout follow it at
// their own width. An empty subtitle makes no second label, and button may be null when the caller
// needs no click.
QWidget* shopIndustryRow(const QString& title, const QString& subtitle, const QString& key, QWidget* parent,
                         QPushButton** button) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* b = new QPushButton(plainButtonText(title), line);
    b->setObjectName(key);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align:left;padding:8px 8px 2px 8px"));
    texts->addWidget(b);
    if (!subtitle.isEmpty()) {
        QLabel* sub = shopIndustryPlain(subtitle, line, QStringLiteral("color:gray;font-size:12px;padding:0 8px 6px 8px"));
        sub->setObjectName(key + QStringLiteral("_line"));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (button) *button = b;
    return line;
}

QPushButton* shopIndustryDeleteButton(const QString& key, QWidget* parent) {
    auto* del = new QPushButton(QStringLiteral("\u00d7"), parent);
    del->setObjectName(key);
    del->setToolTip(zk::tr(QStringLiteral("delete")));
    del->setFlat(true);
    return del;
}

QPushButton* shopIndustryActionRow(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("+ ") + text, parent);
    b->setObjectName(key);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align:left;padding:10px 8px"));
    return b;
}

QWidget* shopIndustryError(const QString& text, const QString& key, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = AppIcon::shieldBad;
    args.message = text;
    args.danger = true;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

}  // namespace zk
