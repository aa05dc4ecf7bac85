/*
 * Shows the current place as one line and runs the picker that changes it. A click or key goes
 * through pick() and runPick() to openShopPlacePicker(), which hands the answer to ShopPlaces. The
 * bar does not use that answer itself: its text is read again from ShopPlaces when the change is
 * announced. Both coroutines guard what they touch after the wait, since the page can outlive the
 * bar and the places.
 */
#include "services/shop/places/ui/shop_location_bar.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/places/shop_places.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace zk {

ShopPlacePageOpener shopPlacePageOpener() {
    return [](AppLocationPageController::Args args) { return openAppLocationPage(std::move(args)); };
}

QCoro::Task<bool> openShopPlacePicker(ShopPlaces* places, ShopPlacePageOpener open) {
    if (!places || !open) co_return false;
    // The places object may be destroyed while the page is open, so the raw pointer is not used
    // after the wait.
    QPointer<ShopPlaces> guard(places);
    AppLocationPageController::Args args;
    args.title = zk::tr(QStringLiteral("shopb_pick_loc"));
    args.purpose = AppLocationPurpose::browse;
    if (const std::optional<AppBrowsePlace> place = places->place()) {
        LocationValue start;
        start.country = place->country;
        start.lat = place->lat;
        start.lon = place->lon;
        start.region3 = place->name;  // browse mode starts its place name from here
        args.initial = start;
        args.source = place->src;
    }
    const std::any answer = co_await open(std::move(args));
    if (!guard) co_return false;
    // The pointer form of any_cast gives null for an empty answer or another type instead of
    // throwing, so going back ends here as false.
    const AppBrowsePlace* picked = std::any_cast<AppBrowsePlace>(&answer);
    if (!picked) co_return false;
    guard->set(*picked);
    co_return true;
}

QString shopLocationBarText(ShopPlaces& places) {
    const std::optional<AppBrowsePlace> place = places.place();
    // A place with a name but neither coordinates nor a country still shows the prompt. One with
    // coordinates and no country gets the fallback country from places.country().
    if (!place || (!place->hasCoord() && place->country.isEmpty())) return zk::tr(QStringLiteral("shopb_pick_loc"));
    return shopPlaceText(place, places.country());
}

ShopLocationBar::ShopLocationBar(ShopPlaces* places, ShopPlacePageOpener open, QWidget* parent)
    : QFrame(parent), m_places(places), m_open(std::move(open)) {
    setObjectName(QStringLiteral("shop_location_bar"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const ThemeColor& tc = presentThemeColor();
    // QLabel is a QFrame too, so without the object name in the selector the pin and arrow would
    // get the background and rounding as well.
    setStyleSheet(QStringLiteral("QFrame#shop_location_bar { background: %1; border-radius: 14px; }")
                      .arg(theme_colors::css(tc.fieldFill().rgba())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 8, 4);
    row->setSpacing(4);
    auto* pin = new QLabel(this);
    pin->setPixmap(AppIcons::pixmap(AppIcon::place, tc.primary(), 16, devicePixelRatioF()));
    row->addWidget(pin);
    m_text = new ElidedLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("shop_location_text"));
    QFont f = m_text->font();
    f.setPixelSize(KitTextScale::pixels(13));
    m_text->setFont(f);
    row->addWidget(m_text, 1);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(AppIcons::pixmap(AppIcon::dropDown, tc.onSurfaceFaint(), 16, devicePixelRatioF()));
    row->addWidget(arrow);
    if (m_places) m_places->changes().subscribe(this, [this](int) { refresh(); });
}

QString ShopLocationBar::text() const { return m_text->fullText(); }

void ShopLocationBar::refresh() {
    if (m_places) m_text->setFullText(shopLocationBarText(*m_places));
}

void ShopLocationBar::pick() {
    if (m_picking) return;
    // The task runs at once up to its first wait, so m_picking is already true when this returns
    // and a second tap is turned away.
    runDetached(runPick(), QStringLiteral("shop place picker"));
}

QCoro::Task<> ShopLocationBar::runPick() {
    QPointer<ShopLocationBar> self(this);
    m_picking = true;
    co_await openShopPlacePicker(m_places.data(), m_open);
    // Cleared after a pick and after going back alike, or the bar would stop answering taps.
    if (self) self->m_picking = false;
}

void ShopLocationBar::mouseReleaseEvent(QMouseEvent* e) {
    // A press dragged off the bar and released outside does not count as a tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) pick();
    QFrame::mouseReleaseEvent(e);
}

void ShopLocationBar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        pick();
        // Returning keeps the key accepted; the base class would ignore it and pass it on to the
        // parent widget.
        return;
    }
    QFrame::keyPressEvent(e);
}

}  // namespace zk
