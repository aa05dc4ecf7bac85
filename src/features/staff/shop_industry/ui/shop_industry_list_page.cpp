/*
 * Draws a list page driven by a list controller, and a sheet that asks for a name in three
 * languages. The view keeps no rows of its own: a change signal runs rebuild(), which reads rows()
 * afresh and ties each row's open, delete and drag actions to the controller by index. The sheet
 * checks its text itself and answers through a callback or, without one, by closing its overlay
 * with the name, which is the way shopIndustryEditName() uses.
 */
#include "features/staff/shop_industry/ui/shop_industry_list_page.h"

#include "core/translator.h"
#include "features/staff/shop_industry/ui/shop_industry_page_frame.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The text controllers in fields are borrowed pointers, so the caller has to keep them alive as
// long as the returned box. They should be keyed by the three language codes listed here.
QWidget* shopIndustryNameFields(const QString& label, const QString& prefix, const QMap<QString, TextController*>& fields,
                                QWidget* parent, int maxLength) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(shopIndustryPlain(label, box, QStringLiteral("font-weight:600")));
    AppLangNameFieldsArgs a;
    a.langs = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    a.controllers = fields;
    a.keyPrefix = prefix;
    a.maxLength = maxLength;
    col->addWidget(new AppLangNameFields(std::move(a), box));
    return box;
}

ShopIndustryListView::ShopIndustryListView(ShopIndustryListController* controller, QString prefix, QString hint,
                                           std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_prefix(std::move(prefix)), m_hint(std::move(hint)) {
    // Reads the member, because the prefix parameter was moved from in the initializer list and
    // can no longer be relied on.
    setObjectName(m_prefix + QStringLiteral("_page"));
    m_body = shopIndustryFrame(this, controller, std::move(back));
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Handlers capture the row index of this draw, so a move or removal has to be followed by a redraw
// before the next click. With three rows, removing row 1 turns the old row 2 into row 1, and a
// handler still holding 2 would miss it.
void ShopIndustryListView::rebuild() {
    ShopIndustryListController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (!m_hint.isEmpty()) {
        AppNoticeArgs a;
        a.message = m_hint;
        m_body->addWidget(new AppNotice(std::move(a), host));
    }
    auto* card = new AppFormCard({}, QMargins(8, 4, 8, 4), host);
    card->setObjectName(m_prefix + QStringLiteral("_list"));
    const QList<ShopIndustryRow> rows = c->rows();
    if (rows.isEmpty()) {
        QLabel* empty = shopIndustryPlain(zk::tr(QStringLiteral("shoplib_list_empty")), card, QStringLiteral("color:gray;padding:10px 8px"));
        empty->setObjectName(QStringLiteral("shoplib_empty"));
        card->addChild(empty);
    }
    // Rows are reordered by their handles; the list reports the move and the page draws again.
    auto* order = new AppReorderList([c](int from, int to) { c->move(from, to); }, card);
    order->setObjectName(m_prefix + QStringLiteral("_order"));
    for (int i = 0; i < rows.size(); ++i) {
        QPushButton* row = nullptr;
        // Returns the whole line and hands out its clickable button through the last argument; the
        // line is needed for the handle and the delete button, the button for opening.
        QWidget* line = shopIndustryRow(rows[i].title, rows[i].subtitle, m_prefix + QStringLiteral("_row_") + QString::number(i), order, &row);
        auto* handle = new QLabel(QStringLiteral("\u2261"), line);
        handle->setTextFormat(Qt::PlainText);
        handle->setObjectName(m_prefix + QStringLiteral("_drag_") + QString::number(i));
        handle->setCursor(Qt::OpenHandCursor);
        // insertWidget() is not part of QLayout, hence the cast. It is unchecked and relies on
        // shopIndustryRow() giving the line a QHBoxLayout; index 0 puts the handle on the left,
        // while the delete button is appended on the right.
        static_cast<QHBoxLayout*>(line->layout())->insertWidget(0, handle);
        row->setEnabled(c->canOpen());
        QObject::connect(row, &QPushButton::clicked, c, [c, i] { c->launch(c->open(i)); });
        QPushButton* del = shopIndustryDeleteButton(m_prefix + QStringLiteral("_del_") + QString::number(i), line);
        QObject::connect(del, &QPushButton::clicked, c, [c, i] { c->remove(i); });
        line->layout()->addWidget(del);
        order->addRow(line, handle);
    }
    // With no rows the reorder list is not put on the card. It was created as the card's child,
    // though, so it is deleted instead of staying there as a stray widget.
    if (!rows.isEmpty()) card->addChild(order);
    else order->deleteLater();
    if (c->canAdd()) {
        QPushButton* add = shopIndustryActionRow(zk::tr(QStringLiteral("shoplib_add")), m_prefix + QStringLiteral("_add"), card);
        QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->add()); });
        card->addChild(add);
    }
    m_body->addWidget(card);
    m_body->addStretch(1);
}

ShopIndustryNameSheet::ShopIndustryNameSheet(const QString& title, const ShopLabels& start,
                                             std::function<void(ShopLabels)> confirmed, QWidget* parent)
    : QWidget(parent), m_names(start), m_confirmed(std::move(confirmed)) {
    setObjectName(QStringLiteral("shoplib_name_sheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(8);
    col->addWidget(shopIndustryPlain(title, this, QStringLiteral("font-weight:600;font-size:16px")));
    col->addWidget(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_name")), QStringLiteral("shoplib_name_"), m_names.fields(), this));
    // Made empty and hidden, so it takes no room in the sheet until confirm() has an error to
    // show.
    m_error = shopIndustryPlain({}, this, QStringLiteral("color:#c62828"));
    m_error->setObjectName(QStringLiteral("shoplib_name_err"));
    m_error->hide();
    col->addWidget(m_error);
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")), this);
    ok->setObjectName(QStringLiteral("shoplib_name_ok"));
    QObject::connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    col->addWidget(ok);
}

// With an error key the sheet stays open, shows the text and answers nothing, so the user can
// correct the name and confirm again. A valid name hides an earlier error first.
void ShopIndustryNameSheet::confirm() {
    const ShopLabels name = m_names.read();
    if (const auto key = shopLabelsError(name, QStringLiteral("zh"), 32)) {
        m_error->setText(shopIndustryErrorText(*key));
        m_error->show();
        return;
    }
    m_error->hide();
    // With a callback the sheet does not close itself; that is left to whoever supplied it.
    // Without one, the name travels in a std::any, which has to hold exactly ShopLabels, the type
    // that sheetAnswer is asked for below.
    if (m_confirmed) m_confirmed(name);
    else closeOverlay(this, std::any(name));
}

// Passes no callback, so confirming closes the overlay with the name. This is not a coroutine
// itself: the sheet is built during the call and the task of sheetAnswer is handed back. Callers
// have to handle an empty optional.
QCoro::Task<std::optional<ShopLabels>> shopIndustryEditName(QString title, ShopLabels start) {
    return sheetAnswer<ShopLabels>(new ShopIndustryNameSheet(title, start));
}

}  // namespace zk
