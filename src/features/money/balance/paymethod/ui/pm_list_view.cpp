/*
 * Draws the pay method page by building its whole content anew whenever an observed value changes,
 * instead of patching widgets in place. The constructor makes the scroll frame once; rebuild()
 * fills it with a loading, error or ready content widget; for the ready phase body() stacks
 * notices, groups and buttons and calls row() for each method. The widgets hold no page state:
 * gestures and clicks call the controller, and its changed values lead back to rebuild(). The
 * controller and the dictionary are kept as a bare reference and pointer, so both must outlive the
 * view.
 */
#include "features/money/balance/paymethod/ui/pm_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "features/money/balance/ui/balance_page_frame.h"
#include "layout/ui/appbar_widget.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace pm_list_view_detail {

// Plain text format is forced because bank names and labels come from data; a label such as
// "<b>x</b>" must appear literally and not be read as markup.
QLabel* text(const QString& s, const QString& key, double points, QWidget* parent, bool faint = false) {
    auto* l = new QLabel(s, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// The shade is picked when the label is built, from the theme present at that moment.
// QColor::name() yields only #rrggbb, so the alpha byte drops out: on a dark theme 0xFFFFB454
// becomes "#ffb454".
QLabel* amber(const QString& s, const QString& key, QWidget* parent) {
    QLabel* l = text(s, key, 12, parent);
    const bool dark = presentThemeColor().isDark();
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(dark ? 0xFFFFB454 : 0xFFA34A00).name()));
    return l;
}

// Builds one entry and returns its swipe wrapper without a parent, so the caller has to place it.
// The drag handle sits deep inside the row, hence handleOut: body() passes both to the reorder
// list, which needs to know the part that starts a drag.
QWidget* row(PmListController* c, DictService* dict, const PmListParts& parts, const BalancePayMethod& m,
             QWidget** handleOut) {
    const QString id = m.pmid;
    auto* inner = new QWidget;
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto* handle = new QLabel(inner);
    handle->setObjectName(QStringLiteral("pm_drag_") + id);
    handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, presentThemeColor().onSurfaceFaint(), 22, inner->devicePixelRatioF()));
    handle->setAccessibleName(zk::tr(QStringLiteral("balance_pm_drag")));
    handle->setCursor(Qt::OpenHandCursor);
    line->addWidget(handle);
    *handleOut = handle;
    // The icon hook may be unset, and then the row simply has no icon. The hook returns a widget
    // without a parent; adding it to this layout makes it a child of inner.
    if (parts.icon) line->addWidget(parts.icon(m));

    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    // A bank method is titled by its bank and gets the card's last digits below; a QR method is
    // titled by its own label and gets the kind's name below.
    QLabel* name = text(m.bank() ? m.bankName : m.label, QStringLiteral("pm_name_") + id, 14, inner);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    col->addWidget(name);
    if (m.bank()) {
        col->addWidget(text(zk::tr(QStringLiteral("balance_pm_tail"), {{QStringLiteral("last4"), m.cardLast4}}),
                            QStringLiteral("pm_tail_") + id, 12, inner, true));
    } else {
        QString kindName = pmQrKindName(dict, m.qrKind);
        // The dictionary may be null or lack this kind, so an empty name falls back to a generic
        // caption. A later dictionary revision triggers a rebuild, which looks the name up again.
        if (kindName.isEmpty()) kindName = zk::tr(QStringLiteral("balance_pm_qr_one"));
        col->addWidget(text(kindName, QStringLiteral("pm_kind_") + id, 12, inner, true));
    }
    auto* badges = new QWidget(inner);
    auto* wrap = new WrapLayout(badges, 6, 4);
    wrap->setContentsMargins(0, 2, 0, 0);
    auto badge = [&](const QString& label, BadgeTone tone, const QString& key) {
        auto* b = new AppBadge(label, tone, std::nullopt, badges);
        if (!key.isEmpty()) b->setObjectName(key);
        wrap->addWidget(b);
    };
    if (m.isDefault) badge(zk::tr(QStringLiteral("balance_pm_default")), BadgeTone::primary, QStringLiteral("pm_default_") + id);
    for (const QString& cur : m.currencies) badge(cur, BadgeTone::neutral, {});
    if (m.nameMismatch)
        badge(zk::tr(QStringLiteral("balance_pm_name_mismatch")), BadgeTone::critical, QStringLiteral("pm_mismatch_") + id);
    if (m.invalid)
        badge(zk::tr(QStringLiteral("balance_pm_format_invalid")), BadgeTone::warn, QStringLiteral("pm_invalid_") + id);
    // The badge holder is already a child of inner, so without badges it has to be hidden; left
    // visible outside the layout it would be drawn over the row's top left corner.
    if (wrap->count() > 0) col->addWidget(badges);
    else badges->hide();
    // The comparison is strict: with coolUntil 1000 the note shows at 999 and is gone at 1000. It
    // is evaluated only while a row is being built. Without a time hook the raw number of seconds
    // is printed.
    if (c->nowSec() < m.coolUntil)
        col->addWidget(amber(zk::tr(QStringLiteral("balance_pm_cooling"), {{QStringLiteral("time"), parts.time ? parts.time(m.coolUntil) : QString::number(m.coolUntil)}}),
                             QStringLiteral("pm_cooling_") + id, inner));
    // pendingDefault() is a time, with zero or less meaning that no change is waiting. The note
    // hangs on the row that is the default now, and its object name carries no id.
    if (m.isDefault && c->pendingDefault() > 0)
        col->addWidget(amber(zk::tr(QStringLiteral("balance_pm_default_pending"),
                                    {{QStringLiteral("time"), parts.time ? parts.time(c->pendingDefault()) : QString::number(c->pendingDefault())}}),
                             QStringLiteral("pm_default_pending"), inner));
    line->addLayout(col, 1);

    // Only the row whose id matches busy() trades its menu for a spinner; the other rows keep
    // theirs. The change of busy() itself causes the rebuild that swaps them back.
    if (c->busy() == id) {
        auto* spin = new AppInlineSpinner({}, inner);
        spin->setObjectName(QStringLiteral("pm_busy_") + id);
        line->addWidget(spin);
    } else {
        auto* menuButton = new QToolButton(inner);
        menuButton->setObjectName(QStringLiteral("pm_menu_") + id);
        menuButton->setIcon(AppIcons::icon(AppIcon::more, presentThemeColor().onSurfaceFaint()));
        menuButton->setAutoRaise(true);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(menuButton);
        QAction* def = menu->addAction(zk::tr(QStringLiteral("balance_pm_set_default")));
        def->setObjectName(QStringLiteral("pm_set_default_") + id);
        def->setEnabled(c->canSetDefault(m));
        // The method is captured by copy, because the reference points into the controller's list,
        // which may be replaced before the menu is used. Using inner as context ends the
        // connection together with the row.
        QObject::connect(def, &QAction::triggered, inner, [c, m] { c->setDefault(m); });
        QAction* del = menu->addAction(zk::tr(QStringLiteral("delete")));
        del->setObjectName(QStringLiteral("pm_delete_") + id);
        QObject::connect(del, &QAction::triggered, inner, [c, m] { c->remove(m); });
        menuButton->setMenu(menu);
        line->addWidget(menuButton);
    }

    // Swiping calls the same remove() as the menu's delete entry, so both ways follow one path in
    // the controller.
    AppSwipeDeleteArgs swipe;
    swipe.child = inner;
    swipe.onDelete = [c, m] { c->remove(m); };
    auto* wrapRow = new AppSwipeDelete(std::move(swipe));
    wrapRow->setObjectName(QStringLiteral("pm_") + id);
    return wrapRow;
}

// The object name follows from the translation key: "balance_cards" gives the bank name, and any
// other key gives the QR one.
QLabel* heading(const QString& key, QWidget* parent) {
    QLabel* l = text(zk::tr(key), key == QStringLiteral("balance_cards") ? QStringLiteral("pm_group_bank")
                                                                          : QStringLiteral("pm_group_qr"),
                     13, parent, true);
    return l;
}

}  // namespace pm_list_view_detail

PmListView::PmListView(PmListController& controller, DictService* dict, PmListParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_dict(dict), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("pm_list_view"));
    PmListController* c = &controller;
    m_scroll = balanceListFrame(this, c, &controller.title(), [c] { c->leave(); }, [c] { return c->load(); },
                                QStringLiteral("pm_scroll"));

    // These subscriptions come after m_scroll is set, since rebuild() hands its content to that
    // scroll area. The dictionary is optional and is watched only when present. The closing
    // rebuild() draws the state the controller already holds, without waiting for a first change.
    controller.phase().changes(this, [this](PmListPhase) { rebuild(); });
    controller.data().changes(this, [this](const auto&) { rebuild(); });
    controller.banks().changes(this, [this](const auto&) { rebuild(); });
    controller.qrs().changes(this, [this](const auto&) { rebuild(); });
    controller.busy().changes(this, [this](const auto&) { rebuild(); });
    if (dict) dict->revision().changes(this, [this](quint64) { rebuild(); });
    rebuild();
}

PmListView::~PmListView() = default;

// The new content is assembled completely before replaceScrollContent() puts it into the scroll
// area, so every phase must leave a finished widget in content.
void PmListView::rebuild() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    PmListController* c = &m_controller;
    switch (m_controller.phase()) {
    // Loading and error share one helper call; failed selects between them, and the error object
    // name is set only in that case.
    case PmListPhase::loading:
    case PmListPhase::error: {
        const bool failed = m_controller.phase() == PmListPhase::error;
        addAppLoadState(col, {.failed = failed,
                              .onRetry = [c] { c->reload(); },
                              .key = failed ? QStringLiteral("pm_error") : QString(),
                              .captionKey = QStringLiteral("pm_loading")});
        break;
    }
    case PmListPhase::ready:
        col->addWidget(body(content));
        // The stretch takes up spare height, which keeps a short list at the top of the page.
        col->addStretch(1);
        break;
    }
    replaceScrollContent(m_scroll, content);
}

// Lays out the ready page from top to bottom. bankOnly acts in three places that must agree: the
// empty state, the QR group and the button for adding a QR code.
QWidget* PmListView::body(QWidget* owner) {
    namespace d = pm_list_view_detail;
    PmListController* c = &m_controller;
    const bool bankOnly = c->bankOnly();
    auto* w = new QWidget(owner);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // A missing identity check adds a notice but does not end the layout; methods that already
    // exist are still listed below it.
    if (!c->kyc()) {
        AppNoticeArgs kyc;
        kyc.icon = AppIcon::verifiedUser;
        kyc.message = zk::tr(QStringLiteral("balance_kyc_first"));
        kyc.actionLabel = zk::tr(QStringLiteral("balance_kyc_go"));
        kyc.actionKey = QStringLiteral("pm_kyc_go");
        kyc.onAction = [c] { c->openKyc(); };
        kyc.valueKey = QStringLiteral("pm_kyc_notice");
        auto* n = new AppNotice(kyc, w);
        n->setObjectName(QStringLiteral("pm_kyc_notice"));
        col->addWidget(n);
    }
    const QList<BalancePayMethod>& banks = c->banks();
    const QList<BalancePayMethod>& qrs = c->qrs();
    // In bankOnly mode QR methods do not count: no banks and three QR codes still shows the empty
    // state for cards. In the full mode the same data shows the QR group instead.
    if (banks.isEmpty() && (bankOnly || qrs.isEmpty())) {
        auto* empty = new AppEmptyState(bankOnly ? AppIcon::creditCard : AppIcon::qrCode,
                                        zk::tr(bankOnly ? QStringLiteral("balance_pm_cards_empty")
                                                        : QStringLiteral("balance_pm_empty")),
                                        w);
        empty->setObjectName(QStringLiteral("pm_empty"));
        col->addWidget(empty);
    }
    // Each group has its own reorder list, so from and to are positions within that group alone.
    // The bank flag tells the controller which of the two lists they refer to.
    auto group = [&](bool bank, const QList<BalancePayMethod>& methods) {
        col->addWidget(d::heading(bank ? QStringLiteral("balance_cards") : QStringLiteral("balance_pm_qr_group"), w));
        auto* list = new AppReorderList([c, bank](int from, int to) { c->reorder(bank, from, to); });
        list->setObjectName(bank ? QStringLiteral("pm_list_bank") : QStringLiteral("pm_list_qr"));
        for (const BalancePayMethod& m : methods) {
            QWidget* handle = nullptr;
            QWidget* r = d::row(c, m_dict, m_parts, m, &handle);
            list->addRow(r, handle);
        }
        auto* card = new AppFormCard({list}, QMargins(12, 4, 12, 4), w);
        card->setObjectName(bank ? QStringLiteral("pm_card_bank") : QStringLiteral("pm_card_qr"));
        col->addWidget(card);
    };
    if (!banks.isEmpty()) group(true, banks);
    if (!bankOnly && !qrs.isEmpty()) group(false, qrs);
    col->addSpacing(12);
    if (c->atLimit()) {
        AppNoticeArgs limit;
        limit.icon = AppIcon::warning;
        limit.warn = true;
        // data() can be empty, so the limit in the message falls back to 0 instead of
        // dereferencing nothing.
        limit.message = zk::trCount(QStringLiteral("balance_pm_limit"), c->data().get() ? c->data().get()->max : 0, {},
                                    QStringLiteral("max"));
        limit.valueKey = QStringLiteral("pm_limit");
        auto* n = new AppNotice(limit, w);
        n->setObjectName(QStringLiteral("pm_limit"));
        col->addWidget(n);
    }
    auto* addBank = new QPushButton(zk::tr(QStringLiteral("balance_pm_add_bank")), w);
    addBank->setObjectName(QStringLiteral("pm_add_bank"));
    addBank->setProperty("variant", QStringLiteral("filled"));
    addBank->setMinimumHeight(46);
    // Both add buttons stay visible and are merely disabled when canAdd() is false, so the notices
    // above them can explain why.
    addBank->setEnabled(c->canAdd());
    QObject::connect(addBank, &QPushButton::clicked, addBank, [c] { c->openAddBank(); });
    col->addWidget(addBank);
    if (!bankOnly) {
        auto* addQr = new QPushButton(zk::tr(QStringLiteral("balance_pm_add_qr")), w);
        addQr->setObjectName(QStringLiteral("pm_add_qr"));
        addQr->setProperty("variant", QStringLiteral("outlined"));
        addQr->setMinimumHeight(46);
        addQr->setEnabled(c->canAdd());
        QObject::connect(addQr, &QPushButton::clicked, addQr, [c] { c->openAddQr(); });
        col->addWidget(addQr);
    }
    return w;
}

}  // namespace zk
