/*
 * Draws the pay methods page from the controller's state and sends taps back to the controller.
 * The constructor builds the lasting frame, an app bar over a scroll area; rebuild() makes a whole
 * new body and swaps it in. A state change asks m_redraw for that, so what a row shows comes from
 * the controller and is not kept in the widgets. The body is a busy logo, an error with a retry,
 * or the store or location body. Row handlers hold the controller pointer and a copy of their row,
 * because the list they came from can be replaced before a click.
 */
#include "features/shop/pay/ui/shop_pay_method_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/pay/shop_pay_method_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_pay_method_view_detail {

// The object name comes in whole, with the pmid already appended. Callers pass 0 lines for the two
// danger-coloured notes and 2 for the other texts.
ClampedLabel* line(const QString& text, const QString& key, int lines, const QColor& color, QWidget* parent) {
    auto* l = new ClampedLabel(text, lines, parent);
    l->setObjectName(key);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setColor(color);
    return l;
}

// Reads the theme at each call, so a rebuild takes the colour in force at that moment.
QColor faint() {
    const ThemeColor theme = presentThemeColor();
    return theme.soft();
}

QWidget* section(const QString& key, QWidget* parent) {
    auto* s = new AppFormSection(zk::tr(key), true, false, parent);
    // Swaps the key's prefix for the section's: "shoppay_group_methods" loses its first 8
    // characters and becomes "shoppay_sec_group_methods". The cut goes by length alone, so a key
    // passed here has to start with "shoppay_".
    s->setObjectName(QStringLiteral("shoppay_sec_") + key.mid(QStringLiteral("shoppay_").size()));
    return s;
}

}  // namespace shop_pay_method_view_detail

ShopPayMethodView::ShopPayMethodView(ShopPayMethodController& controller, ShopPayMethodViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_pay_view"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    // A pointer to the controller's own title, not a copy. Together with the m_c reference this
    // means the controller must outlive the view.
    bar.title = &controller.title();
    auto* appbar = new AppbarWidget(std::move(bar), content);
    appbar->setObjectName(QStringLiteral("shoppay_back"));
    column->addWidget(appbar);
    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("shoppay_scroll"));
    // Lets the body follow the viewport's size; without it the stretches in rebuild() would have
    // no spare height to share out.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    // Goes through m_redraw instead of calling rebuild() here: a click inside the body can change
    // the state, and rebuilding on the spot would replace the very widget that is still handling
    // the click.
    controller.state().changes(this, [this](const ShopPayPageState&) { m_redraw.request(); });
    // The first body is drawn directly, so the view has content before any state change arrives.
    rebuild();
}

// Builds the new body completely before the swap at the end. The order of the cases matters:
// loading without a store comes first, then an error or a missing store, and the bodies below can
// therefore count on a store being there.
void ShopPayMethodView::rebuild() {
    const ShopPayPageState& s = m_c.state().get();
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    ShopPayMethodController* c = &m_c;
    // A reload while a store is already held skips the logo, so the rows stay on screen until the
    // new state comes in.
    if (s.loading && !s.store) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.captionKey = QStringLiteral("shoppay_loading_caption");
        busy.time = m_parts.clock;
        auto* logo = new AppLogoBusy(std::move(busy), host);
        logo->setObjectName(QStringLiteral("shoppay_loading"));
        col->addStretch(1);
        col->addWidget(logo, 0, Qt::AlignHCenter);
        col->addStretch(1);
    } else if (s.error || !s.store) {
        // An error takes the whole body even when an earlier store is still held. This case also
        // covers a finished load that left neither store nor error; the message is then empty, but
        // the retry is still offered.
        AppErrorStateArgs e;
        e.message = s.error.value_or(QString());
        e.onRetry = [c] { c->reload(); };
        e.retryKey = QStringLiteral("shoppay_retry");
        auto* err = new AppErrorState(std::move(e), host);
        err->setObjectName(QStringLiteral("shoppay_error"));
        col->addWidget(err, 1);
    } else {
        col->addWidget(m_c.locationMode() ? locationBody(host) : storeBody(host));
        // Takes up the spare height, so a short body stays at the top instead of spreading over
        // the viewport.
        col->addStretch(1);
    }
    replaceScrollContent(m_scroll, host);
}

// Both bodies call this first, so the notices stand above the rest. The two conditions are
// independent: someone who is not the owner can see the identity notice and the read-only one
// together.
void ShopPayMethodView::notices(QVBoxLayout* col, QWidget* parent) {
    ShopPayMethodController* c = &m_c;
    if (!m_c.kycOk()) {
        const QString text = zk::tr(QStringLiteral("shoppay_kyc_need"),
                                    {{QStringLiteral("need"), QString::number(m_c.state().get().storeList.kyc.need)}});
        AppNoticeBuilder kyc = appNotice(QStringLiteral("shoppay_kyc_notice"), text, NoticeTone::warn);
        kyc.icon(AppIcon::verifiedUser);
        // The button that opens the identity step is given to the owner; others get the same text
        // without an action.
        if (m_c.owner())
            kyc.action(zk::tr(QStringLiteral("shoppay_go_kyc")), QStringLiteral("shoppay_go_kyc"),
                       [c] { c->openKyc(); });
        col->addWidget(kyc.make(parent));
    }
    if (!m_c.owner())
        col->addWidget(appNotice(QStringLiteral("shoppay_readonly"), zk::tr(QStringLiteral("shoppay_readonly")))
                           .icon(AppIcon::eye)
                           .make(parent));
}

// Builds one store-wide row. For the owner, *handle is set to the drag grip; otherwise it is left
// as it was, so the caller must pass it in as null. The row comes back without a parent, and the
// caller has to put it into a list or layout.
QWidget* ShopPayMethodView::row(const ShopPayMethod& m, QWidget** handle) {
    namespace d = shop_pay_method_view_detail;
    ShopPayMethodController* c = &m_c;
    const ThemeColor theme = presentThemeColor();
    const QString id = m.pmid;
    const bool owner = m_c.owner();
    const ShopPayPageState& s = m_c.state().get();

    auto* lead = new QWidget;
    auto* leadLine = new QHBoxLayout(lead);
    leadLine->setContentsMargins(0, 0, 0, 0);
    leadLine->setSpacing(8);
    if (owner) {
        auto* grip = new QLabel(lead);
        grip->setObjectName(QStringLiteral("shoppay_drag_") + id);
        grip->setPixmap(
            AppIcons::pixmap(AppIcon::dragIndicator, theme.onSurfaceFaint(), 22, lead->devicePixelRatioF()));
        grip->setAccessibleName(zk::tr(QStringLiteral("shoppay_drag")));
        grip->setCursor(Qt::OpenHandCursor);
        leadLine->addWidget(grip);
        *handle = grip;
    }
    if (m_parts.icon) leadLine->addWidget(m_parts.icon(m, lead));

    auto* head = new QWidget;
    auto* headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->setSpacing(6);
    auto* title = new ElidedLabel(m.title(), head);
    title->setObjectName(QStringLiteral("shoppay_title_") + id);
    QFont tf = KitTextScale::sized(title->font(), 14);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    headLine->addWidget(title, 1);
    // State 1 is what the switch below shows as on; any other value gets the off badge.
    if (m.state != 1) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shoppay_off")), BadgeTone::neutral, std::nullopt, head);
        off->setObjectName(QStringLiteral("shoppay_off_") + id);
        headLine->addWidget(off);
    }

    // Collects the lines under the title. The conditions are checked one by one, so a row may show
    // several lines or none, in the order of the code.
    auto* below = new QWidget;
    auto* lines = new QVBoxLayout(below);
    lines->setContentsMargins(0, 2, 0, 0);
    lines->setSpacing(4);
    if (!m.available)
        lines->addWidget(d::line(shopPayUnavailableText(m.unavailableReason), QStringLiteral("shoppay_na_") + id, 2,
                                 theme.warnText(), below));
    // The danger note belongs to the address and comes with it; a method 3 row with an empty
    // address shows neither.
    if (m.method == 3 && !m.address.isEmpty()) {
        WalletAddressTextArgs a;
        a.text = m.address;
        a.pointSize = 13;
        a.selectable = true;
        a.key = QStringLiteral("shoppay_addr_") + id;
        lines->addWidget(new WalletAddressText(std::move(a), below));
        lines->addWidget(d::line(zk::tr(QStringLiteral("shoppay_crypto_note")),
                                 QStringLiteral("shoppay_crypto_note_") + id, 0, theme.dangerAction(), below));
    }
    // Shown for a row that is off while the wallet feature is off too. A row that is on does not
    // get this line, whatever the flag says.
    if (m.method == 3 && !m_c.featureOn(QStringLiteral("wallet")) && m.state != 1)
        lines->addWidget(d::line(zk::tr(QStringLiteral("shoppay_wallet_off")),
                                 QStringLiteral("shoppay_wallet_off_") + id, 2, theme.warnText(), below));
    if (m.method == 5) {
        // A name mismatch opens this line even when the payee is empty, so that the badge still
        // has a place to stand.
        if (!m.qrPayee.isEmpty() || m.qrNameMismatch) {
            auto* payee = new QWidget(below);
            auto* pl = new QHBoxLayout(payee);
            pl->setContentsMargins(0, 0, 0, 0);
            pl->setSpacing(6);
            auto* name = new ElidedLabel(m.qrPayee, payee);
            name->setObjectName(QStringLiteral("shoppay_qr_payee_") + id);
            name->setFont(KitTextScale::sized(name->font(), 12));
            name->setProperty("textRole", QStringLiteral("secondary"));
            pl->addWidget(name, 1);
            if (m.qrNameMismatch) {
                auto* b = new AppBadge(zk::tr(QStringLiteral("shoppay_qr_name_mismatch")), BadgeTone::critical,
                                       std::nullopt, payee);
                b->setObjectName(QStringLiteral("shoppay_qr_mismatch_") + id);
                pl->addWidget(b);
            }
            lines->addWidget(payee);
        }
        // For a row that is on, the QR state is put into words by the same function as the
        // unavailable reason. A row that is off gets the rebind line further down instead.
        if (m.state == 1 && m.qrProblem())
            lines->addWidget(d::line(shopPayUnavailableText(m.qrState), QStringLiteral("shoppay_qr_state_") + id, 2,
                                     theme.warnText(), below));
        // Strictly before liveAt: with liveAt 5000 the line shows at 4999 and not at 5000. The
        // comparison is made as the row is drawn. Without a time formatter the raw milliseconds
        // are shown.
        if (m.state == 1 && m_c.nowMs() < m.liveAt) {
            const QString at = m_parts.time ? m_parts.time(m.liveAt) : QString::number(m.liveAt);
            lines->addWidget(d::line(zk::tr(QStringLiteral("shoppay_qr_live_at"), {{QStringLiteral("time"), at}}),
                                     QStringLiteral("shoppay_qr_live_") + id, 2, theme.warnText(), below));
        }
        if (m.state != 1)
            lines->addWidget(d::line(zk::tr(QStringLiteral("shoppay_qr_rebind")),
                                     QStringLiteral("shoppay_qr_rebind_") + id, 2, d::faint(), below));
        lines->addWidget(d::line(zk::tr(QStringLiteral("shoppay_qr_note")), QStringLiteral("shoppay_qr_note_") + id, 0,
                                 theme.dangerAction(), below));
    }
    // The note is looked up in the store's language, with "zh" standing in if there is no store.
    // Rows of a method other than 4 leave the text empty and so get no note line.
    const QString lang = s.store ? s.store->lang : QStringLiteral("zh");
    const QString noteText = m.method == 4 ? m.noteIn(lang) : QString();
    if (!noteText.isEmpty())
        lines->addWidget(d::line(noteText, QStringLiteral("shoppay_note_") + id, 2, d::faint(), below));

    auto* text = new QWidget;
    auto* tcol = new QVBoxLayout(text);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(0);
    tcol->addWidget(head);
    // An empty block would still add its top margin under the title. It has no parent and no
    // layout has taken it, so it must be deleted here or it would leak.
    if (lines->count() > 0)
        tcol->addWidget(below);
    else
        delete below;

    AppRecordRowArgs r;
    r.leading = lead;
    r.title = text;
    r.chevron = false;
    r.padding = QMargins(0, 10, 0, 10);
    // Without ownership the row has no switch at all, rather than a disabled one; its state is
    // then told by the off badge alone.
    if (owner) {
        auto* sw = new AppSwitch(m.state == 1);
        sw->setObjectName(QStringLiteral("shoppay_switch_") + id);
        sw->setEnabled(m_c.switchEnabled(m));
        // Uses clicked and not toggled, because clicked comes from a user's press and not from
        // setChecked in code. The row is captured by value, as m refers into the state's list.
        QObject::connect(sw, &QAbstractButton::clicked, sw, [c, m](bool on) { c->toggle(m, on); });
        r.trailing = sw;
    }
    // The controller's noteEditable decides by itself whether a tap edits the note; otherwise
    // onTap stays unset.
    if (m_c.noteEditable(m)) r.onTap = [c, m] { c->editNote(m); };
    auto* rec = new AppRecordRow(std::move(r));
    rec->setObjectName(QStringLiteral("shoppay_edit_") + id);
    // Others get a plain wrapper in place of the swipe. It carries the same "shoppay_<pmid>" name,
    // so a row is found the same way for both.
    if (!owner) {
        auto* plain = new QWidget;
        plain->setObjectName(QStringLiteral("shoppay_") + id);
        auto* pl = new QVBoxLayout(plain);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(rec);
        return plain;
    }
    AppSwipeDeleteArgs swipe;
    swipe.child = rec;
    // The swipe hands the row to the controller and removes nothing here; the row leaves the page
    // when a changed state is drawn.
    swipe.onDelete = [c, m] { c->remove(m); };
    swipe.time = m_parts.clock;
    auto* wrap = new AppSwipeDelete(std::move(swipe));
    wrap->setObjectName(QStringLiteral("shoppay_") + id);
    return wrap;
}

// Stacks the notices, the method rows, the owner's add button and the locations. The locations
// have an error and a retry of their own, so a failure there leaves the method rows usable.
QWidget* ShopPayMethodView::storeBody(QWidget* parent) {
    namespace d = shop_pay_method_view_detail;
    ShopPayMethodController* c = &m_c;
    const ShopPayPageState& s = m_c.state().get();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    notices(col, w);
    col->addWidget(d::section(QStringLiteral("shoppay_group_methods"), w));
    const QList<ShopPayMethod>& rows = s.storeList.methods;
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::payments, zk::tr(QStringLiteral("shoppay_empty")), w);
        empty->setObjectName(QStringLiteral("shoppay_empty"));
        col->addWidget(empty);
    } else {
        // Only the owner moves rows; others see them in a plain column.
        QWidget* list = nullptr;
        if (m_c.owner()) {
            // Reports the move as two positions in the list. The rows were added in the order of
            // storeList.methods, so the positions match the indexes there at the time of drawing.
            auto* reorder = new AppReorderList([c](int from, int to) { c->reorder(from, to); });
            for (const ShopPayMethod& m : rows) {
                // Null before each call, since row() writes it just for the owner; addRow then
                // ties the grip to its row.
                QWidget* handle = nullptr;
                QWidget* r = row(m, &handle);
                reorder->addRow(r, handle);
            }
            list = reorder;
        } else {
            list = new QWidget;
            auto* plain = new QVBoxLayout(list);
            plain->setContentsMargins(0, 0, 0, 0);
            plain->setSpacing(0);
            for (const ShopPayMethod& m : rows) {
                // row() needs somewhere to write, but for anyone but the owner this stays null and
                // is dropped.
                QWidget* handle = nullptr;
                plain->addWidget(row(m, &handle));
            }
        }
        list->setObjectName(QStringLiteral("shoppay_list"));
        auto* card = new AppFormCard({list}, QMargins(12, 4, 12, 4), w);
        card->setObjectName(QStringLiteral("shoppay_card"));
        col->addWidget(card);
    }
    if (m_c.owner()) {
        auto* add = new QPushButton(zk::tr(QStringLiteral("shoppay_add")), w);
        add->setObjectName(QStringLiteral("shoppay_add"));
        add->setProperty("variant", QStringLiteral("filled"));
        add->setMinimumHeight(46);
        // The button stays visible when canAdd() says no, but it cannot be pressed.
        add->setEnabled(m_c.canAdd());
        QObject::connect(add, &QPushButton::clicked, add, [c] { c->add(); });
        col->addWidget(add);
    }
    // Three outcomes: an error without a list shows the compact error; a list with entries shows
    // the tiles, even if a later error is set; no list yet, or an empty one, shows nothing, not
    // even the section heading.
    if (s.locError && !s.locations) {
        col->addWidget(d::section(QStringLiteral("shoppay_group_stores"), w));
        AppErrorStateArgs e;
        e.message = *s.locError;
        e.onRetry = [c] { c->retryLocations(); };
        e.retryKey = QStringLiteral("shoppay_loc_retry");
        e.compact = true;
        auto* err = new AppErrorState(std::move(e), w);
        err->setObjectName(QStringLiteral("shoppay_loc_error"));
        col->addWidget(err);
    } else if (s.locations && !s.locations->isEmpty()) {
        col->addWidget(d::section(QStringLiteral("shoppay_group_stores"), w));
        QList<QWidget*> tiles;
        for (const ShopPayLocation& l : *s.locations) {
            auto* icon = new QLabel;
            icon->setPixmap(AppIcons::pixmap(AppIcon::storefront, presentThemeColor().onSurfaceFaint(), 22,
                                             w->devicePixelRatioF()));
            AppRecordRowArgs r;
            r.leading = icon;
            r.titleText = l.name;
            r.subtitleText = zk::tr(QStringLiteral("shoppay_store_hint"));
            // The location is copied into the handler, because the loop variable refers into the
            // state's list.
            r.onTap = [c, l] { c->openLocation(l); };
            auto* tile = new AppRecordRow(std::move(r));
            tile->setObjectName(QStringLiteral("shoppay_store_") + l.locationid);
            tiles << tile;
        }
        auto* card = new AppFormCard(tiles, QMargins(12, 4, 12, 4), w);
        card->setObjectName(QStringLiteral("shoppay_stores"));
        col->addWidget(card);
    }
    return w;
}

// Draws the mode field first and, when the location narrows, one switch row for each method from
// takeable(). In follow mode the body ends after the field.
QWidget* ShopPayMethodView::locationBody(QWidget* parent) {
    namespace d = shop_pay_method_view_detail;
    ShopPayMethodController* c = &m_c;
    const ShopPayPageState& s = m_c.state().get();
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    notices(col, w);
    AppSelectFieldArgs<bool> mode;
    // The option values are the narrow flag itself: false follows the store, true narrows. They
    // also end up in the option names, after the "shoppay-mode-" prefix.
    mode.options.push_back(
        {false, zk::tr(QStringLiteral("shoppay_mode_follow")), zk::tr(QStringLiteral("shoppay_mode_follow_desc"))});
    mode.options.push_back(
        {true, zk::tr(QStringLiteral("shoppay_mode_narrow")), zk::tr(QStringLiteral("shoppay_mode_narrow_desc"))});
    mode.value = s.narrow;
    mode.label = zk::tr(QStringLiteral("shoppay_mode"));
    mode.icon = AppIcon::tune;
    mode.keyPrefix = QStringLiteral("shoppay-mode-");
    mode.key = QStringLiteral("shoppay_mode");
    // Locked for anyone but the owner and while the controller is busy, so a second change cannot
    // start from here during the first. The handler is then left unset as well.
    mode.enabled = m_c.owner() && !s.busy;
    if (mode.enabled) mode.onChanged = [c](const bool& v) { c->setNarrow(v); };
    auto* field = new AppSelectField<bool>(std::move(mode));
    col->addWidget(new AppFormCard({field}, QMargins(12, 8, 12, 8), w));
    if (!s.narrow) return w;
    col->addWidget(d::section(QStringLiteral("shoppay_group_store_methods"), w));
    const QList<ShopPayMethod> rows = m_c.takeable();
    // A method counts as taken when refOf finds an entry for its pmid. Narrowing with nothing
    // taken brings up the notice. With no rows at all the loop does not run, so the notice and the
    // empty state appear together.
    bool anyTaken = false;
    for (const ShopPayMethod& m : rows) anyTaken = anyTaken || m_c.refOf(m.pmid).has_value();
    if (!anyTaken)
        col->addWidget(
            appNotice(QStringLiteral("shoppay_narrow_none"), zk::tr(QStringLiteral("shoppay_narrow_none"))).make(w));
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::payments, zk::tr(QStringLiteral("shoppay_empty")), w);
        empty->setObjectName(QStringLiteral("shoppay_empty"));
        col->addWidget(empty);
        return w;
    }
    QList<QWidget*> tiles;
    const QString lang = s.store ? s.store->lang : QStringLiteral("zh");
    for (const ShopPayMethod& m : rows) {
        // The switch stands for the presence of a reference, not for the method's own on or off
        // state, which this row does not show.
        auto* sw = new AppSwitch(m_c.refOf(m.pmid).has_value());
        sw->setObjectName(QStringLiteral("shoppay_ref_") + m.pmid);
        sw->setEnabled(m_c.owner() && !s.busy);
        // Passes the wanted state with a copy of the method; what the switch shows after the next
        // draw again comes from refOf.
        QObject::connect(sw, &QAbstractButton::clicked, sw, [c, m](bool on) { c->setRef(m, on); });
        AppRecordRowArgs r;
        // Made without a parent, as the record row that takes it does not exist yet.
        if (m_parts.icon) r.leading = m_parts.icon(m, nullptr);
        r.titleText = m.title();
        // Offline rows share one title; their notes tell them apart.
        if (m.method == 4) r.subtitleText = m.noteIn(lang);
        r.trailing = sw;
        r.chevron = false;
        auto* tile = new AppRecordRow(std::move(r));
        tile->setObjectName(QStringLiteral("shoppay_ref_row_") + m.pmid);
        tiles << tile;
    }
    col->addWidget(new AppFormCard(tiles, QMargins(12, 4, 12, 4), w));
    return w;
}

}  // namespace zk
