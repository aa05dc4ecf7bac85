/*
 * Draws the settings page as one column of cards and draws it anew whenever a watched value
 * changes. The constructor sets up the column once and subscribes to the controller's values and
 * to the sources that were supplied; rebuild() then reads the present values and makes the widgets
 * from them. Taps go back as intents to the controller, while the two alert switches call the
 * setters in its deps directly. What they change returns through the same subscriptions, so the
 * widgets keep no settings of their own between rebuilds.
 */
#include "features/chat/settings/ui/im_settings_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/chat/settings/im_settings_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/layout_clear.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace im_settings_view_detail {

// The host only lends its device pixel ratio, so that the 22-unit pixmap is sharp on a scaled
// screen; the label is not made its child. Colour and kind are fixed in the pixmap here, so a
// changed state needs a new label, which rebuild() gives it.
QLabel* icon(AppIcon kind, const QColor& color, QWidget* host) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(kind, color, 22, host->devicePixelRatioF()));
    return l;
}

// The name becomes the row's object name. Callers pass a null leading or trailing widget for a row
// without one, and an empty onTap for a row that is only read.
QWidget* row(const QString& name, QWidget* leading, const QString& title, const QString& subtitle,
             QWidget* trailing = nullptr, std::function<void()> onTap = {}) {
    AppRecordRowArgs args;
    args.leading = leading;
    args.titleText = title;
    args.subtitleText = subtitle;
    args.trailing = trailing;
    args.onTap = std::move(onTap);
    args.trailingFraction = 0.35;
    auto* r = new AppRecordRow(std::move(args));
    r->setObjectName(name);
    return r;
}

QLabel* value(const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text);
    // A QLabel guesses the format by default and would render text that looks like markup; plain
    // text shows it as it is.
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// The first state goes in through the constructor, before the connection exists, so building a
// switch does not report a change. The switch is also the connection's context, so the callback
// ends with it.
AppSwitch* toggle(const QString& name, bool on, std::function<void(bool)> changed) {
    auto* s = new AppSwitch(on);
    s->setObjectName(name);
    QObject::connect(s, &AppSwitch::toggled, s, [changed = std::move(changed)](bool v) { changed(v); });
    return s;
}

AppFormCard* card(const QString& name) {
    auto* c = new AppFormCard;
    c->setObjectName(name);
    return c;
}

}  // namespace im_settings_view_detail

// The column, its body and the subscriptions are made once and last as long as the view; only the
// column's contents are replaced later. The view is the context of the subscriptions, and it keeps
// just a reference to the controller, which therefore has to outlive it.
ImSettingsView::ImSettingsView(ImSettingsController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("im_settings_view"));
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    auto* body = new AppFormBody({column}, QMargins(16, 8, 16, 32));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, body, this));
    const ImSettingsDeps& deps = controller.deps();
    // Generic in its argument because the watched values differ in type (text, numbers, flags,
    // lists). The value passed is ignored: rebuild() reads everything again, so one handler serves
    // for them all.
    const auto again = [this](const auto&) { rebuild(); };
    controller.connText().changes(this, again);
    controller.privacyFlags().changes(this, again);
    controller.mediaCap().changes(this, again);
    controller.unverifiedCount().changes(this, again);
    controller.mediaUsed().changes(this, again);
    controller.backupTick().changes(this, again);
    // These sources are optional, so each is tested before it is watched. A missing one of the
    // first three leaves its card in place with a fallback (keys off, counts of 0); a missing
    // alert value removes the alerts section.
    if (deps.e2eReady) deps.e2eReady->changes(this, again);
    if (deps.conversations) deps.conversations->changes(this, again);
    if (deps.friends) deps.friends->changes(this, again);
    if (deps.notifyPreview) deps.notifyPreview->changes(this, again);
    if (deps.notifySound) deps.notifySound->changes(this, again);
    // Fills the column now, without waiting for a value to change.
    rebuild();
    controller.refreshChrome();
}

void ImSettingsView::showEvent(QShowEvent* e) {
    // The backup may have been made on the page this one covered.
    m_controller.readBackupAgain();
    QWidget::showEvent(e);
}

// Replaces the whole column. Section order on the page is simply the order of the addWidget calls
// below, and optional sections are left out by their conditions, so no widget has to be shown,
// hidden or updated in place.
void ImSettingsView::rebuild() {
    using namespace im_settings_view_detail;
    // This can run while a switch in this very column is still emitting toggled, since its setter
    // may change a watched value. Destroying the old widgets on the spot would remove the sender
    // in the middle of its own signal.
    clearLayoutLater(m_column);
    // Short names for use during this call only. The handlers below capture this and go through
    // m_controller, because they run after these locals are gone.
    ImSettingsController& c = m_controller;
    const ImSettingsDeps& deps = c.deps();
    const ThemeColor tc = presentThemeColor();
    const QColor ok = tc.successText();
    const QColor attention = tc.warnText();

    m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_conn")), true, true));
    AppFormCard* conn = card(QStringLiteral("im_settings_conn"));
    auto* reconnect = new QPushButton(zk::tr(QStringLiteral("im_reconnect")));
    reconnect->setObjectName(QStringLiteral("im_reconnect"));
    reconnect->setProperty("variant", QStringLiteral("text"));
    connect(reconnect, &QPushButton::clicked, this, [this] { m_controller.reconnect(); });
    // Anything but online gets the warning icon, connecting states included, and so does a missing
    // connState, for which online() is false. The text beside it says which state it is.
    conn->addChild(row(QStringLiteral("im_conn_row"),
                       icon(c.online() ? AppIcon::checkCircle : AppIcon::warning, c.online() ? ok : attention, this),
                       zk::tr(QStringLiteral("im_conn_state")), c.connText().get(), reconnect));
    m_column->addWidget(conn);

    m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_e2e"))));
    AppFormCard* e2e = card(QStringLiteral("im_settings_e2e"));
    // False both when there is no source and when the source says the keys are not ready; the row
    // looks the same in either case.
    const bool keys = deps.e2eReady && deps.e2eReady->get();
    e2e->addChild(row(QStringLiteral("im_e2e_row"), icon(AppIcon::lock, keys ? ok : tc.onSurfaceFaint(), this),
                      zk::tr(QStringLiteral("im_e2e")), zk::tr(keys ? QStringLiteral("im_e2e_on") : QStringLiteral("im_e2e_off"))));
    // The count is 0 until the devices have been counted, so the notice stays away until there is
    // something to report. With 2 such devices the text gets n = 2, and the button leads to the
    // same pairing page as the row below.
    if (const int unverified = c.unverifiedCount().get(); unverified >= 1) {
        // Devices of the account its identity never vouched for: pairing signs them.
        e2e->addChild(appNotice(QStringLiteral("im_settings_unverified"),
                                zk::tr(QStringLiteral("pair_self_unverified"),
                                       {{QStringLiteral("n"), QString::number(unverified)}}),
                                NoticeTone::warn)
                          .icon(AppIcon::shieldBad)
                          .action(zk::tr(QStringLiteral("pair_title")), QStringLiteral("im_settings_unverified_pair"),
                                  [this] { m_controller.openPairing(); })
                          .make());
    }
    e2e->addChild(new AppDivider);
    e2e->addChild(row(QStringLiteral("im_settings_pair"), icon(AppIcon::qrCode, tc.primary(), this),
                      zk::tr(QStringLiteral("pair_title")), zk::tr(QStringLiteral("pair_entry_hint")), nullptr,
                      [this] { m_controller.openPairing(); }));
    m_column->addWidget(e2e);

    m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_data"))));
    AppFormCard* data = card(QStringLiteral("im_settings_data"));
    // A missing source counts as an empty list, so this card keeps its three count rows and shows
    // 0 in them.
    const int friends = deps.friends ? int(deps.friends->get().size()) : 0;
    const ConvList convs = deps.conversations ? deps.conversations->get() : ConvList();
    int unread = 0;  // each count held within int, so the sum never wraps
    // The addition is done in 64 bits and then held to int. With 2147483640 so far and 10 more,
    // the sum 2147483650 is above the int maximum, so the total becomes 2147483647 instead of
    // turning negative.
    for (const Conversation& conv : convs) unread = saturatedInt(qint64(unread) + saturatedInt(conv.unread));
    data->addChild(row(QStringLiteral("im_friend_count"), nullptr, zk::tr(QStringLiteral("im_friend_count")), {},
                       value(QString::number(friends))));
    data->addChild(new AppDivider);
    data->addChild(row(QStringLiteral("im_conv_count"), nullptr, zk::tr(QStringLiteral("im_conv_count")), {},
                       value(QString::number(convs.size()))));
    data->addChild(new AppDivider);
    data->addChild(row(QStringLiteral("im_unread_total"), nullptr, zk::tr(QStringLiteral("im_unread_total")), {},
                       value(QString::number(unread))));
    data->addChild(new AppDivider);
    // The hint is read once, while the row is built. A newer backup date therefore shows only
    // after a rebuild, which is why the constructor watches backupTick.
    data->addChild(row(QStringLiteral("im_settings_backup"), icon(AppIcon::backup, tc.primary(), this),
                       zk::tr(QStringLiteral("backup_title")), c.backupHint(), nullptr, [this] { m_controller.openBackup(); }));
    m_column->addWidget(data);

    // Both values must be present, as the card reads them without further tests. The setters are
    // tested when a switch is used, and each is copied into its handler.
    if (deps.notifyPreview && deps.notifySound) {
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("chat_notify"))));
        AppFormCard* notify = card(QStringLiteral("im_settings_notify"));
        notify->addChild(row(QStringLiteral("im_notify_preview_row"), icon(AppIcon::notifications, tc.primary(), this),
                             zk::tr(QStringLiteral("im_notify_preview")), zk::tr(QStringLiteral("im_notify_preview_hint")),
                             toggle(QStringLiteral("im_notify_preview"), deps.notifyPreview->get(),
                                    [set = deps.setNotifyPreview](bool on) { if (set) set(on); })));
        notify->addChild(new AppDivider);
        // The icon follows the value as well as the switch does: notifySound is watched, so a
        // change brings a rebuild that picks the other icon.
        notify->addChild(row(QStringLiteral("im_notify_sound_row"),
                             icon(deps.notifySound->get() ? AppIcon::volume : AppIcon::volumeOff, tc.primary(), this),
                             zk::tr(QStringLiteral("im_notify_sound")), {},
                             toggle(QStringLiteral("im_notify_sound"), deps.notifySound->get(),
                                    [set = deps.setNotifySound](bool on) { if (set) set(on); })));
        m_column->addWidget(notify);
    }

    // Below 0 means the flags are not known yet, and switches drawn then would show made-up
    // settings. 0 is a real value, with every bit clear, and does show the section.
    if (c.privacyFlags().get() >= 0) {
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_privacy"))));
        AppFormCard* privacy = card(QStringLiteral("im_settings_privacy"));
        struct Switch {
            qint64 bit;
            const char* title;
            const char* hint;
            // True where a set bit forbids or hides something: the switch is then on while the bit
            // is clear.
            bool inverted;
        };
        const Switch switches[] = {
            {ImSettingsController::kFindBySn, "im_find_by_sn", "", false},
            {ImSettingsController::kNoGroupAdd, "im_no_group_add", "", true},
            {ImSettingsController::kNoReceipt, "im_no_receipt", "im_no_receipt_hint", true},
            {ImSettingsController::kHideOnline, "im_hide_online", "", true},
        };
        bool firstRow = true;
        for (const Switch& s : switches) {
            if (!firstRow) privacy->addChild(new AppDivider);
            firstRow = false;
            // With flags 9 (1 + 8), kFindBySn is set and not inverted, so its switch is on;
            // kNoReceipt is set but inverted, so it is off; kNoGroupAdd is clear and inverted, so
            // it is on.
            const bool on = c.has(s.bit) != s.inverted;
            // Copied because the handler runs long after the loop and its local array have ended.
            const qint64 bit = s.bit;
            const QString hint = *s.hint ? zk::tr(QString::fromLatin1(s.hint)) : QString();
            // The switch's new value is dropped on purpose: for an inverted row it is the opposite
            // of the bit. The controller is told only which bit to flip, and the flags it then
            // publishes decide what the rebuilt switch shows.
            privacy->addChild(row(QStringLiteral("im_privacy_row_") + QString::number(bit), nullptr,
                                  zk::tr(QString::fromLatin1(s.title)), hint,
                                  toggle(QStringLiteral("im_privacy_") + QString::number(bit), on,
                                         [this, bit](bool) { m_controller.togglePrivacy(bit); })));
        }
        m_column->addWidget(privacy);
    }

    // This condition governs the whole section, so without a cap source the resync and clear rows
    // are absent too.
    if (deps.mediaCap) {
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_storage"))));
        AppFormCard* storage = card(QStringLiteral("im_settings_storage"));
        // Without a way to measure there is no subtitle at all; with one, the figure is -1 until
        // measured and usedText shows a dash for it.
        const QString used = deps.mediaUsage ? ImSettingsController::usedText(c.mediaUsed().get(), c.mediaCap().get()) : QString();
        storage->addChild(row(QStringLiteral("im_media_cap_row"), icon(AppIcon::folder, tc.primary(), this),
                              zk::tr(QStringLiteral("im_media_cache_cap")), used,
                              value(ImSettingsController::capText(c.mediaCap().get()), QStringLiteral("im_media_cap_value")),
                              [this] { m_controller.pickCap(); }));
        storage->addChild(new AppDivider);
        storage->addChild(row(QStringLiteral("im_resync"), icon(AppIcon::refresh, tc.primary(), this),
                              zk::tr(QStringLiteral("im_resync")), zk::tr(QStringLiteral("im_resync_hint")), nullptr,
                              [this] { m_controller.resync(); }));
        if (deps.clearCache) {
            storage->addChild(new AppDivider);
            storage->addChild(row(QStringLiteral("im_clear_cache"), icon(AppIcon::cleaning, attention, this),
                                  zk::tr(QStringLiteral("im_clear_cache")), zk::tr(QStringLiteral("im_clear_cache_hint")),
                                  nullptr, [this] { m_controller.confirmClear(); }));
        }
        m_column->addWidget(storage);
        auto* hint = new QLabel(zk::tr(QStringLiteral("im_media_cache_cap_hint")));
        hint->setTextFormat(Qt::PlainText);
        hint->setObjectName(QStringLiteral("im_media_cache_cap_hint"));
        hint->setWordWrap(true);
        hint->setProperty("textRole", QStringLiteral("secondary"));
        m_column->addWidget(hint);
    }
    // Takes up spare height, so that the cards stay together at the top when the window is taller
    // than they are. It belongs to the column's contents and is added again on every rebuild.
    m_column->addStretch(1);
}

}  // namespace zk
