/*
 * Builds a side menu and runs it as an overlay on its host widget. The first open() creates the
 * rows, fits the overlay to the host and shows it; close() only hides it, so the rows are kept for
 * the next time. A change of the session's signed-in flag replaces the rows once they exist.
 * Navigating rows go through go(), which closes before it calls the router, while logging out runs
 * as a detached coroutine that must outlast the drawer if need be. The static lookups find a
 * drawer by walking the widget tree, so no registry of drawers is kept.
 */
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/text_scale.h"

#include "routing/navigation.h"
#include "widgets/kit_ports.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/app_pages.h"
#include "routing/routes.h"
#include "themes/themes.h"
#include "widgets/kit_account.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDebug>
#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace drawer_widget_detail {

// Each rounded corner is a quarter of a circle in a 40 × 40 square, twice this radius.
constexpr qreal kRadius = 20;

// Fills only the path, so the pixels outside the two right corners stay unpainted and the scrim of
// the parent shows through them.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.lineTo(r.right() - kRadius, r.top());
        // Qt counts angles counter-clockwise from three o'clock, so starting at 90 with a sweep of
        // -90 runs clockwise from the top to the right side. In a panel 320 wide the line before
        // ends at x = 300 and the arc's square spans 280 to 320.
        path.arcTo(QRectF(r.right() - 2 * kRadius, r.top(), 2 * kRadius, 2 * kRadius), 90, -90);
        path.lineTo(r.right(), r.bottom() - kRadius);
        path.arcTo(QRectF(r.right() - 2 * kRadius, r.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 0, -90);
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
        p.fillPath(path, presentThemeColor().surface());
    }
};

// A header on a faint tint of the skin colour; clickable when onTap is set.
class Header : public QWidget {
public:
    Header(std::function<void()> onTap, bool gradient, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap)), m_gradient(gradient) {
        // The hand cursor appears under the same condition that lets a release act, so a header
        // without a callback does not look clickable.
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor a = presentThemeColor().primary();
        a.setAlphaF(0.10);
        if (!m_gradient) {
            p.fillRect(rect(), a);
            return;
        }
        QColor b = a;
        b.setAlphaF(0.02);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(rect(), g);
    }
    // Acts on release and only inside the header, so a press can be called off by dragging away
    // before letting go.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_gradient;
};

// A plain row that is one tap target.
class TapRow : public QWidget {
public:
    using QWidget::QWidget;
    // May be set after construction; while it is empty a release does nothing.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap();
    }
};

// Replaces the alpha of the primary colour: 200 of 255 (about 78 %) on a dark theme, 160 (about 63
// %) on a light one.
QColor mutedColor() {
    const ThemeColor& tc = presentThemeColor();
    QColor c = tc.primary();
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

// A row at least 52 high: the icon at 22 and the label at 14 on one line,
// cut with an ellipsis; the whole row is one tap target with rounded ink.
class Item : public QAbstractButton {
public:
    // Without a color the row reads the theme at each paint; a given color is stored and used as
    // it is for both icon and label.
    Item(AppIcon icon, const QString& label, std::optional<QColor> color, QWidget* parent)
        : QAbstractButton(parent), m_icon(icon), m_color(color) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPointSizeF(KitTextScale::points(14));
        f.setWeight(QFont::Normal);
        setFont(f);
        setMinimumHeight(52);
    }
    QSize sizeHint() const override {
        // The fixed parts add up to 12 + 22 + 16 + 12 = 62, so a label 100 wide asks for 162. The
        // vertical policy is Fixed, which makes this height the real one: it stays 52 until the
        // font is more than 36 high.
        return {kPad + 22 + kGap + fontMetrics().horizontalAdvance(text()) + kPad,
                std::max(52, fontMetrics().height() + 16)};
    }
    // Leaves out the label's width, so a long translation cannot force the panel wider; paintEvent
    // cuts the text instead.
    QSize minimumSizeHint() const override { return {kPad + 22 + kGap + kPad, 52}; }

protected:
    void enterEvent(QEnterEvent* e) override {
        m_hovered = true;
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        m_hovered = false;
        update();
        QAbstractButton::leaveEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus gets the same faint ink as hovering, and a press doubles it from 0.06 to
        // 0.12.
        if (isDown() || m_hovered || hasFocus()) {
            QColor ink = tc.primary();
            ink.setAlphaF(isDown() ? 0.12 : 0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        QColor iconColor = m_color.value_or(tc.primary());
        if (!m_color) iconColor.setAlphaF(0.8);
        const int y = (height() - 22) / 2;
        p.drawPixmap(kPad, y, AppIcons::pixmap(m_icon, iconColor, 22, devicePixelRatioF()));
        // In a row 304 wide the label gets 304 - 12 - 22 - 16 - 12 = 242. The lower bound of 0
        // keeps the rectangle valid when the row is narrower than its fixed parts.
        const QRect label(kPad + 22 + kGap, 0, std::max(0, width() - kPad - 22 - kGap - kPad), height());
        p.setPen(m_color.value_or(palette().color(QPalette::WindowText)));
        p.setFont(font());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
    }

private:
    static constexpr int kPad = 12;
    static constexpr int kGap = 16;
    AppIcon m_icon;
    std::optional<QColor> m_color;
    bool m_hovered = false;
};

// Makes a row whose key becomes its object name. The row is also the connection's context, so the
// callback goes away with it. onTap must not be empty, because the click handler calls it without
// a check.
QAbstractButton* item(AppIcon icon, const QString& label, const QString& key, std::optional<QColor> color,
                      std::function<void()> onTap, QWidget* parent) {
    auto* b = new Item(icon, label, color, parent);
    b->setObjectName(key);
    QObject::connect(b, &QAbstractButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

}  // namespace drawer_widget_detail

DrawerWidget::DrawerWidget(QWidget* host, MyQrCode myQrCode) : QWidget(host), m_myQrCode(std::move(myQrCode)) {
    setObjectName(QStringLiteral("drawer"));
    m_panel = new drawer_widget_detail::Panel(this);
    m_panel->setObjectName(QStringLiteral("drawer_panel"));
    auto* box = new QVBoxLayout(m_panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Built on the first open: most starts never open it, and its hidden rows
    // would hold their widgets and style caches for the whole run.
    if (KitSession* s = kitPort(kitPorts().session)) {
        s->loggedIn().changes(this, [this](bool) {
            // Before the first open there is nothing to replace, and rebuild() will read the flag
            // itself when that open comes.
            if (m_content) rebuild();
        });
    }
    // A child gets no event when its parent is resized, so the host's events are watched through
    // eventFilter().
    if (host) host->installEventFilter(this);
    // A child hidden explicitly is not shown along with its parent, so the drawer stays out of
    // sight until open().
    hide();
}

// A window 300 wide gives 252; one 400 wide would give 336 and is held at 320. The cap takes over
// from a width of 381.
int DrawerWidget::widthOf(int windowWidth) { return std::clamp(qRound(0.84 * windowWidth), 0, kMaxWidth); }

// Makes the whole content anew for the present signed-in state. A missing session counts as signed
// out.
void DrawerWidget::rebuild() {
    using namespace drawer_widget_detail;
    if (m_content) {
        // Hidden at once so the layout gives the old content no room beside the new. Deletion
        // waits for the event loop, since a rebuild may be reached while a widget in the old
        // content is still handling an event.
        m_content->hide();
        m_content->deleteLater();
    }
    KitSession* session = kitPort(kitPorts().session);
    const bool signedIn = session && session->loggedIn().get();
    m_content = new QWidget(m_panel);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(signedIn ? meHeader(m_content) : guestHeader(m_content));
    auto* list = new QVBoxLayout;
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(0);
    if (signedIn && m_myQrCode) {
        list->addWidget(item(AppIcon::qrCode, zk::tr(QStringLiteral("my_qrcode")), QStringLiteral("drawer_my_qrcode"),
                             std::nullopt,
                             [this] {
                                 // The window outlives the drawer's close; open from there.
                                 QWidget* context = window();
                                 close();
                                 m_myQrCode(context);
                             },
                             m_content));
    }
    list->addWidget(item(AppIcon::shield, zk::tr(QStringLiteral("authenticator")),
                         QStringLiteral("drawer_authenticator"), std::nullopt,
                         [this] { go(routePath(RouteId::authenticator)); }, m_content));
    list->addWidget(item(AppIcon::computer, zk::tr(QStringLiteral("system")), QStringLiteral("drawer_system"),
                         std::nullopt, [this] { go(routePath(RouteId::mainSystem)); }, m_content));
    if (signedIn) {
        list->addWidget(item(AppIcon::settings, zk::tr(QStringLiteral("user_settings")),
                             QStringLiteral("drawer_user_settings"), std::nullopt,
                             [this] { go(routePath(RouteId::mainSettings)); }, m_content));
    }
    list->addStretch(1);
    // The stretch factor gives the list all spare height, and the stretch inside it keeps the rows
    // at the top, so the divider and the bottom entry sit at the foot of the panel.
    col->addLayout(list, 1);
    col->addWidget(new AppDivider(1, 0, 0, m_content));
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 12);
    if (signedIn) {
        bottom->addWidget(item(AppIcon::logout, zk::tr(QStringLiteral("logout")), QStringLiteral("drawer_logout"),
                               presentThemeColor().dangerAction(), [this] { logout(); }, m_content));
    } else {
        bottom->addWidget(item(AppIcon::login, zk::tr(QStringLiteral("login")), QStringLiteral("drawer_login"),
                               std::nullopt, [this] { go(Routes::guideLogin); }, m_content));
    }
    col->addLayout(bottom);
    // Adding to the layout of a visible panel also gets the new content shown, which is needed
    // when the session changes while the drawer is open.
    m_panel->layout()->addWidget(m_content);
}

QWidget* DrawerWidget::meHeader(QWidget* parent) {
    using namespace drawer_widget_detail;
    // The empty callback leaves the header itself inert; only the serial-number row inside it
    // reacts to a tap.
    auto* header = new Header({}, true, parent);
    header->setObjectName(QStringLiteral("drawer_me_header"));
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(20, 24, 20, 16);
    col->setSpacing(8);
    col->addWidget(new MeAvatar(64, true, header), 0, Qt::AlignLeft);
    auto* name = new ElidedLabel(QString(), header);
    name->setObjectName(QStringLiteral("drawer_name"));
    QFont nf = name->font();
    nf.setPointSizeF(KitTextScale::points(20));
    nf.setBold(true);
    name->setFont(nf);
    col->addWidget(name);
    // The serial-number row: one tap target (text, then a small copy icon).
    auto* snRow = new TapRow(header);
    // Reads the raw number from the property that fill keeps up to date, so the copy has neither
    // the translated prefix nor an ellipsis.
    snRow->onTap = [snRow] { copySn(snRow->property("sn").toString()); };
    snRow->setObjectName(QStringLiteral("drawer_sn"));
    snRow->setCursor(Qt::PointingHandCursor);
    snRow->setAccessibleDescription(zk::tr(QStringLiteral("copy")));
    auto* snBox = new QHBoxLayout(snRow);
    snBox->setContentsMargins(0, 0, 0, 0);
    snBox->setSpacing(4);
    auto* snText = new ElidedLabel(QString(), snRow);
    snText->setObjectName(QStringLiteral("drawer_sn_text"));
    {
        QPalette pal = snText->palette();
        pal.setColor(QPalette::WindowText, mutedColor());
        snText->setPalette(pal);
        QFont f = snText->font();
        f.setStyleHint(QFont::Monospace);  // tabular figures
        snText->setFont(f);
    }
    // The row sits at its natural width, so the text asks for its own: an
    // ignored width would leave it none and show only the copy icon.
    snText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    snBox->addWidget(snText, 0);
    auto* copyIcon = new QLabel(snRow);
    copyIcon->setPixmap(AppIcons::pixmap(AppIcon::copy, presentThemeColor().onSurfaceFaint(), 14, devicePixelRatioF()));
    snBox->addWidget(copyIcon, 0);
    snBox->addStretch(1);
    // The alignment keeps the row from stretching across the header, so empty space to the right
    // of the icon is not part of the tap target.
    col->addWidget(snRow, 0, Qt::AlignLeft);
    // The texts follow every profile change, read afresh from the session.
    const auto fill = [name, snRow, snText] {
        // Stays at its defaults without a session.
        KitAccountInfo account;
        if (KitSession* s = kitPort(kitPorts().session)) account = s->account();
        name->setFullText(account.name.isEmpty() ? zk::tr(QStringLiteral("nick")) : account.name);
        snText->setFullText(zk::tr(QStringLiteral("sn")) + QStringLiteral(": ") + account.sn);
        snRow->setAccessibleName(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + account.sn);
        snRow->setProperty("sn", account.sn);
    };
    if (KitSession* s = kitPort(kitPorts().session)) {
        // The header owns the subscription, and the labels that fill captures are its descendants,
        // so replacing the header ends the updates along with them.
        s->profileRevision().subscribe(header, [fill](int) { fill(); });
    } else {
        fill();
    }
    return header;
}

QWidget* DrawerWidget::guestHeader(QWidget* parent) {
    using namespace drawer_widget_detail;
    auto* header = new Header([this] { go(Routes::guideLogin); }, false, parent);
    header->setObjectName(QStringLiteral("drawer_guest_header"));
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(20, 24, 20, 16);
    col->setSpacing(8);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("drawer_logo"));
    logo->setFixedSize(56, 56);
    QPixmap picture(QStringLiteral("assets/images/logo.png"));
    if (picture.isNull()) {
        picture = AppIcons::pixmap(AppIcon::apps, presentThemeColor().primary(), 56, devicePixelRatioF());
    } else {
        // Scaled in device pixels and then marked with the ratio: at a ratio of 2 the picture
        // covers 112 × 112 pixels yet still measures 56 × 56 in the layout, which keeps it sharp.
        // A picture that is not square passes 56 on its longer side, and the fixed-size label cuts
        // it.
        picture = picture.scaled(QSize(56, 56) * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                 Qt::SmoothTransformation);
        picture.setDevicePixelRatio(devicePixelRatioF());
    }
    logo->setPixmap(picture);
    col->addWidget(logo);
    auto* product = new QLabel(zk::tr(QStringLiteral("title")), header);
    // Left on automatic detection, a translated title holding tags would be read as rich text.
    product->setTextFormat(Qt::PlainText);
    QFont pf = product->font();
    pf.setPointSizeF(KitTextScale::points(20));
    pf.setBold(true);
    product->setFont(pf);
    col->addWidget(product);
    // At most two lines, the second cut with an ellipsis.
    auto* hint = new ClampedLabel(zk::tr(QStringLiteral("drawer_guest_hint")), 2, header);
    hint->setObjectName(QStringLiteral("drawer_guest_hint"));
    hint->setColor(mutedColor());
    col->addWidget(hint);
    return header;
}

void DrawerWidget::open() {
    // The header's texts follow the profile through their own subscription, so nothing here uses a
    // result of the refresh.
    if (KitSession* s = kitPort(kitPorts().session); s && s->loggedIn().get() && s->account().name.isEmpty()) {
        s->refreshProfile();
    }
    m_open = true;
    if (!m_content) rebuild();
    place();
    show();
    // Siblings added to the host after the drawer would otherwise lie above it.
    raise();
    // A card showing moves out of the panel's way.
    if (OverlayHost* host = OverlayHost::of(this)) host->cardRoomChanged();
}

void DrawerWidget::close() {
    m_open = false;
    hide();
    if (OverlayHost* host = OverlayHost::of(this)) host->cardRoomChanged();
}

void DrawerWidget::place() {
    // Comes first because the panel's size below is taken from the drawer's own new width and
    // height.
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    const int windowWidth = window() ? window()->width() : width();
    // The share is reckoned from the window, not the host, and then held to the host: a host 200
    // wide in a window 500 wide gets a panel of 200, not 320.
    m_panel->setGeometry(0, 0, std::min(widthOf(windowWidth), width()), height());
}

void DrawerWidget::go(const QString& route) {
    close();
    Router* r = routeNotifier();
    if (!r) return;
    // This runs inside Qt event handlers, which exceptions must not leave, so a failed open is
    // logged and the drawer simply stays closed.
    try {
        r->open(route);
    } catch (const std::exception& e) {
        qWarning() << "drawer: cannot open" << route << e.what();
    }
}

void DrawerWidget::logout() { runDetached(logoutTask(this), QStringLiteral("drawer logout")); }

// Static, with the guard copied into the coroutine's frame, because the drawer may be destroyed
// while the dialog is waiting for an answer.
QCoro::Task<> DrawerWidget::logoutTask(QPointer<DrawerWidget> guard) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("logout"));
    args.content = zk::tr(QStringLiteral("logout_confirm"));
    args.confirmText = zk::tr(QStringLiteral("logout"));
    args.danger = true;
    const bool yes = co_await confirmDialog(args);
    // The guard can be tested only after the wait; from here to its last use, in close(), nothing
    // suspends again.
    if (!yes || !guard) co_return;
    guard->close();
    // Looked up after the dialog, so the session used is the one registered when the user
    // confirms.
    KitSession* s = kitPort(kitPorts().session);
    if (!s) co_return;
    co_await s->logout();
}

void DrawerWidget::copySn(const QString& sn) {
    if (sn.isEmpty()) return;
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(sn);
    SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

bool DrawerWidget::openNearest(const QWidget* from) {
    for (const QWidget* p = from; p; p = p->parentWidget()) {
        // Looks at direct children only, at from itself and then at one ancestor after another, so
        // the innermost shell wins and a drawer nested deeper in some other branch is not taken.
        if (auto* d = p->findChild<DrawerWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            d->open();
            return true;
        }
    }
    return false;
}

DrawerWidget* DrawerWidget::openDrawerIn(const QWidget* root) {
    if (!root) return nullptr;
    for (DrawerWidget* d : root->findChildren<DrawerWidget*>()) {
        // A drawer whose host is on a hidden page still counts as open, hence the check on the
        // host. isVisibleTo() asks about the chain up to the window, so the answer does not depend
        // on the window itself being shown.
        if (d->isOpen() && d->parentWidget() && d->parentWidget()->isVisibleTo(root->window())) return d;
    }
    return nullptr;
}

bool DrawerWidget::eventFilter(QObject* watched, QEvent* event) {
    // While closed there is nothing to do, as open() places the drawer anyway. The event is passed
    // on, so the host still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open) place();
    return QWidget::eventFilter(watched, event);
}

// A tap on the scrim closes the drawer.
void DrawerWidget::mousePressEvent(QMouseEvent* e) {
    // Presses that the panel's children ignore travel up to here with their position mapped, so
    // without this test a press on a plain part of the panel would close the drawer.
    if (!m_panel->geometry().contains(e->position().toPoint())) close();
}

void DrawerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at 96 of 255, about 38 %. The panel is a child and is painted on top of it.
    p.fillRect(rect(), QColor(0, 0, 0, 96));
}

}  // namespace zk
