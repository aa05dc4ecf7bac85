/*
 * Draws the licence page and the submission form from their controllers' states. The page empties
 * its column and builds it again on every state change, taking what it shows from the licence
 * rules and sending retry, withdraw and submit back to its controller. The form creates its
 * widgets once, and sync() then writes the state into them; only the photograph strip is rebuilt
 * each time. Both keep a plain reference to their controller and hand its pointer to callbacks, so
 * the controller must outlive the view.
 */
#include "features/shop/license/ui/shop_license_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/license/shop_license_controller.h"
#include "features/shop/license/shop_license_rules.h"
#include "features/shop/license/shop_license_submit_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/picked_image_thumb.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_license_view_detail {

// Builds the scrolling column both views share and hands its inner layout back through body, which
// is where callers add their widgets. The returned scroll area already belongs to owner's layout.
QScrollArea* scrolled(QWidget* owner, QVBoxLayout*& body, const QString& key) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* b = new QVBoxLayout(host);
    b->setSpacing(12);
    // The page frame's margins are added to the column's own, not put in their place. A frame of
    // 34 at the bottom gives 24 + 34 = 58 there, with the sides unchanged if the frame has none.
    AppPageFrame::scroll(host, [b](QMargins frame) { b->setContentsMargins(QMargins(16, 12, 16, 24) + frame); });
    // The host has its layout before it is handed over, as QScrollArea requires; a layout added
    // later would not make the widget visible by itself. The scroll area owns the host from here
    // on.
    scroll->setWidget(host);
    column->addWidget(scroll);
    body = b;
    return scroll;
}

AppBadge* badge(const ShopLicenseBadge& b, const QString& key) {
    auto* w = new AppBadge(b.text, b.tone);
    w->setObjectName(key);
    // The fixed policy keeps the badge at its size hint, so spare width in a row goes to the text
    // beside it.
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

// Returns the label it was given, so a line can be created, named and added to a layout in one
// expression.
QLabel* named(QLabel* l, const QString& key) {
    l->setObjectName(key);
    return l;
}

// One licence as a column: a head row with name and badges, then whichever of number, expiry and
// refusal reason are not empty, then the withdraw button if the block allows it. Lines left out
// take no space, as no widget is created for them. Every object name ends in the licence's id,
// which keeps the names apart within the list.
QWidget* block(const ShopLicenseBlock& b, bool busy, std::function<void()> onWithdraw) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shoplic_item_") + b.licid);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    QLabel* name = shopFormLine(b.name, "", 2, 14);
    name->setWordWrap(true);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    // The stretch gives the name all the width the badges leave, and it wraps there; the badges
    // stay aligned with its first line.
    head->addWidget(name, 1);
    head->addWidget(badge(b.state, QStringLiteral("shoplic_state_") + b.licid), 0, Qt::AlignTop);
    // Expired goes before expiring, and the two share one object name, so a block carries at most
    // one of them beside its state badge.
    if (b.expiredBadge)
        head->addWidget(badge({ShopLicenseState::label(ShopLicenseState::expired), BadgeTone::critical},
                              QStringLiteral("shoplic_expiring_") + b.licid),
                        0, Qt::AlignTop);
    else if (b.expiring)
        head->addWidget(badge(*b.expiring, QStringLiteral("shoplic_expiring_") + b.licid), 0, Qt::AlignTop);
    col->addLayout(head);
    if (!b.number.isEmpty())
        col->addWidget(named(shopFormLine(b.number, "muted", 1), QStringLiteral("shoplic_no_") + b.licid));
    if (!b.expire.isEmpty())
        col->addWidget(named(shopFormLine(b.expire, "muted", 1), QStringLiteral("shoplic_expire_") + b.licid));
    if (!b.reject.isEmpty())
        col->addWidget(named(shopFormLine(b.reject, "danger", 2), QStringLiteral("shoplic_reject_") + b.licid));
    if (b.withdraw) {
        auto* withdraw = new QPushButton(zk::tr(QStringLiteral("shoplic_withdraw")));
        withdraw->setObjectName(QStringLiteral("shoplic_withdraw_") + b.licid);
        withdraw->setProperty("variant", QStringLiteral("text"));
        // Disabled while the page is busy, so a second withdrawal cannot be started from here
        // until the state changes and the block is built again.
        withdraw->setEnabled(!busy);
        // The button is also the connection's context, so the callback is released together with
        // it when the page is rebuilt.
        QObject::connect(withdraw, &QPushButton::clicked, withdraw, std::move(onWithdraw));
        col->addWidget(withdraw, 0, Qt::AlignRight);
    }
    return box;
}

// Over a photograph whose upload failed: a red border and an error mark; takes no taps.
class FailedMark : public QWidget {
public:
    // The mark is a child of the widget it covers and is deleted with it. Its geometry is copied
    // once here and does not follow a later resize.
    explicit FailedMark(QWidget* over) : QWidget(over) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& theme = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.dangerAction(), 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so the rectangle is drawn 1 inside the edge;
        // on the edge itself, the outer half of the border would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        // The icon takes two fifths of the width, rounded down, and is centred. A width of 72
        // gives 144 / 5 = 28 and a left offset of (72 - 28) / 2 = 22.
        const int side = width() * 2 / 5;
        p.drawPixmap((width() - side) / 2, (height() - side) / 2,
                     AppIcons::pixmap(AppIcon::error, theme.dangerAction(), side, devicePixelRatioF()));
    }
};

// A pick field whose opening is left to a callback. It stores no date itself: the chosen day goes
// into the controller's state and returns as text through sync().
class DateField : public AppPickField {
public:
    DateField(AppPickFieldArgs args, std::function<void()> onOpen)
        : AppPickField(std::move(args)), m_open(std::move(onOpen)) {}

protected:
    void open() override {
        if (m_open) m_open();
    }

private:
    std::function<void()> m_open;
};

}  // namespace shop_license_view_detail

ShopLicenseView::ShopLicenseView(ShopLicenseController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shoplic_view"));
    shop_license_view_detail::scrolled(this, m_body, QStringLiteral("shoplic_scroll"));
    // The subscription covers later changes; the direct call after it draws the state the
    // controller already holds.
    controller.state().changes(this, [this](const ShopLicensePageState&) { rebuild(); });
    rebuild();
}

// Starts from an empty column each time and shows one of three pages: loading, error or the full
// content. The first two return early, so nothing below them may be needed for those pages.
void ShopLicenseView::rebuild() {
    namespace d = shop_license_view_detail;
    shopFormClear(m_body);
    const ShopLicensePageState& s = m_c.state().get();
    ShopLicenseController* c = &m_c;
    const ShopLicenseList& list = s.list;
    // The loading page appears only while there is nothing to show. A reload with licences or
    // required kinds already present keeps them on screen. It is tested before the error, so a
    // first load that is retried shows progress instead of the old message.
    if (s.loading && list.licenses.isEmpty() && list.required.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shoplic_loading"));
        m_body->addStretch(1);
        m_body->addWidget(logo, 0, Qt::AlignHCenter);
        m_body->addStretch(1);
        return;
    }
    // An error replaces the whole page, even when an earlier list is still in the state.
    if (s.error) {
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [c] { c->reload(); };
        e.retryKey = QStringLiteral("shoplic_retry");
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shoplic_error"));
        m_body->addWidget(error);
        m_body->addStretch(1);
        return;
    }
    // Read once, so the expiry notice and all blocks are judged against the same instant, even if
    // midnight passes during the rebuild.
    const QDateTime now = c->now();
    const QStringList missing = shopLicenseMissing(list);
    if (!missing.isEmpty()) {
        QStringList names;
        // The missing codes are turned into names and joined with a translated separator, so two
        // missing kinds give one notice naming both.
        for (const QString& code : missing) names << list.kinds.name(code);
        m_body->addWidget(
            appNotice(QStringLiteral("shoplic_missing"),
                      zk::tr(QStringLiteral("shoplic_missing"),
                             {{QStringLiteral("kinds"), names.join(zk::tr(QStringLiteral("shoppay_sep")))}}),
                      NoticeTone::warn)
                .make());
    }
    if (shopLicenseExpiringNotice(list, now)) {
        m_body->addWidget(appNotice(QStringLiteral("shoplic_expiring_notice"),
                                    zk::tr(QStringLiteral("shoplic_expiring_notice")), NoticeTone::warn)
                              .make());
    }
    if (!s.owner)
        m_body->addWidget(
            appNotice(QStringLiteral("shoplic_readonly"), zk::tr(QStringLiteral("shoplic_readonly"))).make());

    const bool required = !list.required.isEmpty();
    // Without required kinds the heading and its card are both left out, and the licences' own
    // heading becomes the first.
    if (required) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplic_group_required")), true, true));
        QList<QWidget*> rows;
        for (const QString& code : list.required) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shoplic_req_") + code);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 8, 0, 8);
            h->setSpacing(12);
            auto* icon = new QLabel;
            icon->setPixmap(
                AppIcons::pixmap(AppIcon::verifiedUser, presentThemeColor().muted(), 20, icon->devicePixelRatioF()));
            h->addWidget(icon);
            h->addWidget(shopFormLine(list.kinds.name(code), "", 1, 14), 1);
            h->addWidget(d::badge(shopLicenseRequiredBadge(list, code), QStringLiteral("shoplic_req_badge_") + code));
            rows << row;
        }
        auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
        card->setObjectName(QStringLiteral("shoplic_required"));
        m_body->addWidget(card);
    }
    // The last flag is true for whichever of the two headings comes first: the required one when
    // it exists, else this one.
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplic_group_mine")), true, !required));
    const QList<ShopLicense> listed = shopLicenseListed(list);
    // Tests the filtered list, not the raw one: a store whose licences are all in state 0 gets the
    // empty state here.
    if (listed.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::article, zk::tr(QStringLiteral("shoplic_empty")));
        empty->setObjectName(QStringLiteral("shoplic_empty"));
        m_body->addWidget(empty);
    } else {
        QList<QWidget*> blocks;
        for (const ShopLicense& l : listed) {
            // The id is copied for the callback, which runs long after the local list and the
            // reference into it are gone.
            const QString id = l.licid;
            blocks << d::block(shopLicenseBlock(l, list.kinds, now, s.owner), s.busy, [c, id] { c->withdraw(id); });
        }
        auto* card = new AppFormCard(blocks, QMargins(16, 16, 16, 16));
        card->setObjectName(QStringLiteral("shoplic_list"));
        if (auto* lay = card->layout()) lay->setSpacing(16);
        m_body->addWidget(card);
    }
    // Only an owner gets the submit button; other viewers have the read-only notice above instead.
    // Like the withdraw buttons, it is disabled while the page is busy.
    if (s.owner) {
        m_body->addSpacing(24);
        auto* submit = new QPushButton(zk::tr(QStringLiteral("shoplic_submit")));
        submit->setObjectName(QStringLiteral("shoplic_submit"));
        submit->setProperty("variant", QStringLiteral("filled"));
        submit->setEnabled(!s.busy);
        connect(submit, &QPushButton::clicked, this, [c] { c->submit(); });
        m_body->addWidget(submit);
    }
    m_body->addStretch(1);
}

// Creates every widget without its changing content: options, errors, button texts and enabled
// states all come from sync(). Since sync() uses these pointers unchecked, the subscription and
// the first call must stay at the end.
ShopLicenseSubmitView::ShopLicenseSubmitView(ShopLicenseSubmitController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    namespace d = shop_license_view_detail;
    setObjectName(QStringLiteral("shoplic_submit_view"));
    d::scrolled(this, m_body, QStringLiteral("shoplic_submit_scroll"));
    ShopLicenseSubmitController* c = &controller;

    AppSelectFieldArgs<QString> kind;
    kind.label = zk::tr(QStringLiteral("shoplic_kind"));
    kind.icon = AppIcon::verifiedUser;
    kind.keyPrefix = QStringLiteral("shoplic-kind-");
    kind.key = QStringLiteral("shoplic_f_kind");
    m_kind = new AppSelectField<QString>(std::move(kind));

    AppTextFieldArgs a;
    // The field edits the controller's own text object, so sync() never writes the number back and
    // the cursor stays where the user left it.
    a.controller = &controller.number();
    a.label = zk::tr(QStringLiteral("shoplic_no"));
    a.icon = AppIcons::themed(AppIcon::numbers);
    a.maxLength = ShopLicenseSubmitController::kMaxNumber;
    // Counted in code points, so a character outside the basic plane, which takes two QChars, uses
    // up one of the 64 places.
    a.lengthUnit = TextUnit::codePoints;
    a.fieldKey = QStringLiteral("shoplic_f_no_input");
    m_number = new AppTextField(std::move(a));
    m_number->setObjectName(QStringLiteral("shoplic_f_no"));

    AppPickFieldArgs date;
    date.key = QStringLiteral("shoplic_f_expire");
    date.label = zk::tr(QStringLiteral("shoplic_expire"));
    date.icon = AppIcon::calendar;
    m_expire = new d::DateField(std::move(date), [c] { c->chooseDate(); });

    auto* fields = new QWidget;
    auto* fcol = new QVBoxLayout(fields);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(16);
    fcol->addWidget(m_kind);
    fcol->addWidget(m_number);
    fcol->addWidget(m_expire);
    m_body->addWidget(new AppFormCard({fields}));

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplic_group_images"))));
    m_strip = new QWidget;
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(0, 6, 0, 8);
    strip->setSpacing(8);
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("shoplic_add_img"));
    m_add->setProperty("variant", QStringLiteral("outlined"));
    m_add->setIcon(AppIcons::themed(AppIcon::plus));
    connect(m_add, &QPushButton::clicked, this, [c] { c->addPhoto(); });
    m_imagesError = shopFormError({}, QStringLiteral("shoplic_err_images"));
    // The 4 in the hint is a literal that matches kMaxPhotos; a change of the limit has to be made
    // in both places.
    m_body->addWidget(new AppFormCard(
        {shopFormLine(zk::trCountOf(QStringLiteral("shoplic_images_hint"), {{QStringLiteral("n"), QStringLiteral("4")}}),
                      "muted", 2),
         m_strip, m_add, m_imagesError}));

    m_body->addSpacing(24);
    m_submit = new QPushButton;
    m_submit->setObjectName(QStringLiteral("shoplic_f_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    connect(m_submit, &QPushButton::clicked, this, [c] { c->submit(); });
    m_body->addWidget(m_submit);
    m_body->addStretch(1);

    controller.state().changes(this, [this](const ShopLicenseSubmitState&) { sync(); });
    sync();
}

// Writes the whole state into the existing widgets. It can run any number of times, since every
// value is set outright and the options and the strip are emptied before they are filled.
void ShopLicenseSubmitView::sync() {
    namespace d = shop_license_view_detail;
    const ShopLicenseSubmitState& s = m_c.state().get();
    const ShopLicenseFormErrors errors = m_c.errors();
    ShopLicenseSubmitController* c = &m_c;
    // The select and date fields take an optional error, so the rules' empty string is turned into
    // no value for them.
    const auto errorOf = [](const QString& e) { return e.isEmpty() ? std::nullopt : std::optional<QString>(e); };

    AppSelectFieldArgs<QString> kind = m_kind->args();
    // The arguments are a copy of the field's current ones, options included; without clearing,
    // each sync would append the choices again.
    kind.options.clear();
    for (const ShopLicenseKindChoice& choice : m_c.choices()) {
        AppSelectOption<QString> o;
        o.value = choice.code;
        o.label = choice.name;
        if (choice.required) o.subtitle = zk::tr(QStringLiteral("shoplic_required_hint"));
        kind.options.push_back(std::move(o));
    }
    kind.value = s.kind;
    kind.enabled = !s.submitting;
    kind.errorText = errorOf(errors.kind);
    // The callback is dropped during a submission and put back on the next sync after it, in step
    // with the enabled flag.
    kind.onChanged = {};
    if (!s.submitting) kind.onChanged = [c](const QString& code) { c->setKind(code); };
    m_kind->setArgs(std::move(kind));
    m_kind->setEnabled(!s.submitting);

    m_number->setErrorText(errors.licno);
    m_number->setEnabled(!s.submitting);

    m_expire->setText(s.expire ? shopLicenseDateText(*s.expire) : QString());
    m_expire->setErrorText(errorOf(errors.expire));
    m_expire->setTappable(!s.submitting);
    m_expire->setEnabled(!s.submitting);

    shopFormClear(m_strip->layout());
    // The cast holds because the constructor gave the strip a QHBoxLayout; a different layout
    // there would need a change here as well.
    auto* strip = static_cast<QHBoxLayout*>(m_strip->layout());
    for (int i = 0; i < s.photos.size(); ++i) {
        const ShopLicensePhoto& p = s.photos.at(i);
        // Room for the remove control that overhangs the thumbnail's corner.
        auto* cell = new QWidget;
        cell->setFixedSize(PickedImageThumb::kEdge + PickedImageThumb::kOverhang,
                           PickedImageThumb::kEdge + PickedImageThumb::kOverhang);
        auto* thumb = new PickedImageThumb(
            p.image.bytes, [c, i] { c->removePhoto(i); }, cell);
        thumb->setObjectName(QStringLiteral("shoplic_img_") + QString::number(i));
        // Moved down by the overhang and kept at the left, so the free space in the cell lies
        // along its top and right.
        thumb->move(0, PickedImageThumb::kOverhang);
        if (QAbstractButton* del = thumb->removeControl()) {
            del->setObjectName(QStringLiteral("shoplic_img_del_") + QString::number(i));
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            del->setEnabled(!s.submitting);
        }
        if (p.failed)
            (new d::FailedMark(thumb))->setObjectName(QStringLiteral("shoplic_img_failed_") + QString::number(i));
        strip->addWidget(cell);
    }
    // The stretch packs the thumbnails to the left; the clearing above removed the previous one,
    // so it is added every time.
    strip->addStretch(1);
    // Hidden when empty, as its margins alone would leave a gap of 6 + 8 above the add button.
    m_strip->setVisible(!s.photos.isEmpty());

    m_add->setText(s.picking ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shoplic_add_img")));
    // Follows canAdd(), so the button is off while a picker is open, during a submission and once
    // four photographs are in.
    m_add->setEnabled(m_c.canAdd());
    m_imagesError->setText(errors.images);
    m_imagesError->setVisible(!errors.images.isEmpty());

    m_submit->setText(s.submitting ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shoplic_submit")));
    // Stays enabled with errors showing, so the owner can correct the fields and try again; only a
    // running submission disables it.
    m_submit->setEnabled(!s.submitting);
}

}  // namespace zk
