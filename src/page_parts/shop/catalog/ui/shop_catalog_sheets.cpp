/*
 * Builds the two catalogue sheets and the origin line of the product editor. Both sheets share one
 * frame and one kind of row, and a tapped row closes its sheet with a typed answer. The pick
 * functions create the sheet and hand that answer back through sheetAnswer, so the type put into
 * std::any must match the one asked for there.
 */
#include "page_parts/shop/catalog/ui/shop_catalog_sheets.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace shop_catalog_sheets_detail {

QWidget* iconOf(AppIcon icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Drawn once, for the parent's pixel ratio and the theme colour of this moment.
    label->setPixmap(AppIcons::pixmap(icon, presentThemeColor().muted(), 24, parent->devicePixelRatioF()));
    return label;
}

// icon, a one-line title, a subtitle of at most two lines and a chevron while tappable.
AppRecordRow* row(QWidget* parent, const QString& key, AppIcon icon, const QString& title, const QString& subtitle,
                  const QString& subtitleKey, std::function<void()> onTap) {
    AppRecordRowArgs a;
    a.leading = iconOf(icon, parent);
    a.title = shopFormLine(title, "", 1, 14);
    // Without a subtitle no label is made, so subtitleKey is then not used either.
    if (!subtitle.isEmpty()) {
        QLabel* sub = shopFormLine(subtitle, "faint", 2);
        if (!subtitleKey.isEmpty()) sub->setObjectName(subtitleKey);
        a.subtitle = sub;
    }
    // Read before onTap is moved away below; afterwards its state could no longer be relied on. A
    // row without an action is disabled and has no chevron.
    const bool enabled = static_cast<bool>(onTap);
    a.onTap = std::move(onTap);
    a.chevron = enabled;
    auto* r = new AppRecordRow(std::move(a), parent);
    r->setObjectName(key);
    r->setEnabled(enabled);
    return r;
}

// The sheet's column: its title with the close button, then the rows; scrolls when the window is short.
QVBoxLayout* frame(QWidget* sheet, const QString& title) {
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body take the width of the scroll area, instead of staying at its own size hint.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(0);
    AppSheetTitleArgs t;
    t.title = title;
    t.maxLines = 2;
    column->addWidget(new AppSheetTitle(t, body));
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // The layout was set on the body, so callers get the body back through parentWidget() and use
    // it as the parent of their rows.
    return column;
}

}  // namespace shop_catalog_sheets_detail

ShopProductSourceSheet::ShopProductSourceSheet(QWidget* parent) : QWidget(parent) {
    namespace d = shop_catalog_sheets_detail;
    setObjectName(QStringLiteral("shop_product_src_sheet"));
    QVBoxLayout* column = d::frame(this, zk::tr(QStringLiteral("shopcat_src_title")));
    QWidget* body = column->parentWidget();
    const auto choose = [this](ShopProductSource source) {
        // Captures source by value, as the action runs long after the constructor and choose are
        // gone.
        return [this, source] { closeOverlay(this, std::any(source)); };
    };
    column->addWidget(d::row(body, QStringLiteral("shop_product_src_self"), AppIcon::edit,
                             zk::tr(QStringLiteral("shopcat_src_self")),
                             zk::tr(QStringLiteral("shopcat_src_self_desc")), {}, choose(ShopProductSource::self)));
    column->addWidget(d::row(body, QStringLiteral("shop_product_src_catalog"), AppIcon::libraryBooks,
                             zk::tr(QStringLiteral("shopcat_title")),
                             zk::tr(QStringLiteral("shopcat_src_catalog_desc")), {},
                             choose(ShopProductSource::catalog)));
}

ShopProductMenuSheet::ShopProductMenuSheet(ShopProductSubmitState state, QWidget* parent) : QWidget(parent) {
    namespace d = shop_catalog_sheets_detail;
    setObjectName(QStringLiteral("shop_edit_menu_sheet"));
    QVBoxLayout* column = d::frame(this, zk::tr(QStringLiteral("shopcat_menu_title")));
    QWidget* body = column->parentWidget();
    QString why;
    std::function<void()> tap;
    // The state sets both the reason and the action. Ready leaves the reason empty, so the row has
    // no subtitle; noLive and blocked leave the action empty, so the row is disabled and shows
    // why.
    switch (state) {
        case ShopProductSubmitState::ready:
            tap = [this] { closeOverlay(this, std::any(QStringLiteral("submit"))); };
            break;
        case ShopProductSubmitState::submitted:
            why = zk::tr(QStringLiteral("shopcat_menu_submitted"));
            // The row keeps its submit title but stays tappable, answering "mine" instead of
            // "submit".
            tap = [this] { closeOverlay(this, std::any(QStringLiteral("mine"))); };
            break;
        case ShopProductSubmitState::noLive:
            why = zk::tr(QStringLiteral("shopcat_menu_no_live"));
            break;
        case ShopProductSubmitState::blocked:
            why = zk::tr(QStringLiteral("shopcat_menu_blocked"));
            break;
    }
    column->addWidget(d::row(body, QStringLiteral("shop_edit_menu_submit"), AppIcon::cloudUpload,
                             zk::tr(QStringLiteral("shopcat_submit_title")), why,
                             QStringLiteral("shop_edit_menu_submit_why"), std::move(tap)));
}

// The widget argument is not used; the sheet is created without a parent and handed to
// sheetAnswer.
QCoro::Task<std::optional<ShopProductSource>> pickShopProductSource(QWidget*) {
    return sheetAnswer<ShopProductSource>(new ShopProductSourceSheet);
}

QCoro::Task<std::optional<QString>> pickShopProductMenu(QWidget*, ShopProductSubmitState state) {
    // QString matches the QStringLiteral values the menu puts into std::any; a plain character
    // literal there would be stored as another type.
    return sheetAnswer<QString>(new ShopProductMenuSheet(state));
}

ShopProductOriginLine::ShopProductOriginLine(const QString& kind, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("shop_edit_origin"));
    // Keeps the label from guessing at rich text, so any markup characters show as they are.
    setTextFormat(Qt::PlainText);
    setProperty("textRole", QStringLiteral("faint"));
    setFont(KitTextScale::sized(font(), 12));
    const QString text = shopProductOriginText(kind);
    setText(text);
    if (text.isEmpty()) {
        // Hidden explicitly, so showing the parent later does not bring the empty line back.
        setVisible(false);
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        setSizePolicy(policy);
    }
}

}  // namespace zk
