/*
 * Supplies the building parts from which the staff pages are put together. page() is called once
 * per view and gives the column under the app bar, where a view places its fixed controls and a
 * scroller; body() then gives a fresh padded column for each redraw. centredState() either fills
 * that body with a busy or error state and installs it, or leaves it to the caller to fill and
 * install. The small helpers fix the fonts, object names and text roles.
 */
#include "features/staff/balance_admin/ui/admin_view_frame.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk::admin_frame {

// Plain text format keeps markup in a server string from being rendered. The scaled font is set
// here, so a caller that changes the font must start from l->font(), as semibold() does, to keep
// the size.
QLabel* label(const QString& s, const QString& key, double points, QWidget* parent, const QString& role) {
    auto* l = new QLabel(s, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

void semibold(QLabel* l) {
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
}

QLabel* heading(const QString& text, const QString& key, QWidget* parent) {
    QLabel* l = label(text, key, 13, parent, QStringLiteral("secondary"));
    semibold(l);
    return l;
}

QScrollArea* scroller(const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

QWidget* card(const QList<QWidget*>& rows, const QString& key, QWidget* parent, int dividerIndent, QMargins padding) {
    return appDividedCard(rows, key, padding, dividerIndent, parent);
}

QWidget* busyLogo(const QString& key, QWidget* parent) {
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.captionKey = key;
    return new AppLogoBusy(busy, parent);
}

QWidget* failure(const QString& text, std::function<void()> retry, const QString& key, const QString& retryKey,
                 QWidget* parent) {
    AppErrorStateArgs err;
    err.message = text;
    err.onRetry = std::move(retry);
    err.messageKey = key + QStringLiteral("_message");
    err.retryKey = retryKey;
    err.compact = true;
    auto* state = new AppErrorState(err, parent);
    state->setObjectName(key);
    return state;
}

QWidget* spinner(const QString& key, QWidget* parent) { return appSpinnerRow(key, parent); }

QWidget* empty(AppIcon icon, const QString& text, const QString& key, QWidget* parent) {
    auto* e = new AppEmptyState(icon, text, parent);
    e->setObjectName(key);
    return e;
}

// The view must not have a layout yet, as this installs one. The returned column belongs to the
// inner page widget, so callers reach that page through col->parentWidget().
QVBoxLayout* page(QWidget* view, BaseController* controller, AppbarArgs bar) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, view));
    return col;
}

Body body(int spacing) {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(spacing);
    return {content, col};
}

// Loading wins over an error. On true the body has been filled and handed to the scroll, so the
// caller must stop; on false it is untouched and still the caller's to install.
bool centredState(QScrollArea* scroll, const Body& body, const QString& key, bool loading,
                  const std::optional<QString>& error, std::function<void()> retry) {
    QWidget* state = nullptr;
    // Stays empty for an error, which lets that widget take the full width; only the logo is
    // centred sideways.
    Qt::Alignment align;
    if (loading) {
        state = busyLogo(key + QStringLiteral("_loading"), body.content);
        align = Qt::AlignCenter;
    } else if (error) {
        state = failure(*error, std::move(retry), key + QStringLiteral("_error"), key + QStringLiteral("_retry"),
                        body.content);
    } else {
        return false;
    }
    // Equal stretches above and below hold the state in the vertical middle.
    body.column->addStretch(1);
    body.column->addWidget(state, 0, align);
    body.column->addStretch(1);
    replaceScrollContent(scroll, body.content);
    return true;
}

}  // namespace zk::admin_frame
