#include "features/account/app_lock_settings/ui/app_lock_settings_tiles.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/elided_label.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zk {

namespace app_lock_settings_tiles_detail {

QFont sized(QFont f, double points) {
    f.setPointSizeF(KitTextScale::points(points));
    return f;
}

// A switch row lined up with the system page's plain rows: the icon at 24, the
// title at 14 points on one line, the hint at 12 points, faint.
AppRecordRow* switchRow(AppIcon icon, const QString& title, QLabel* hint, AppSwitch* sw) {
    AppRecordRowArgs a;
    auto* leading = new QLabel;
    leading->setPixmap(AppIcons::pixmap(icon, presentThemeColor().primary(), 24));
    a.leading = leading;
    auto* titleLabel = new ElidedLabel(title);
    titleLabel->setFont(sized(titleLabel->font(), 14));
    a.title = titleLabel;
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setFont(sized(hint->font(), 12));
    a.subtitle = hint;
    a.trailing = sw;
    a.chevron = false;
    a.padding = QMargins(16, 8, 12, 8);
    a.leadingGap = 16;
    a.onTap = [sw] {
        if (sw->isEnabled()) sw->click();
    };
    return new AppRecordRow(std::move(a));
}

// Disabling the focused switch would hand the focus down the page, and the
// scroll area would follow it: the tile holds it while the switch is off limits.
void setSwitchEnabled(QWidget* tile, AppSwitch* sw, bool enabled) {
    if (!enabled && sw->hasFocus()) tile->setFocus(Qt::OtherFocusReason);
    const bool giveBack = enabled && !sw->isEnabled() && tile->hasFocus();
    sw->setEnabled(enabled);
    if (giveBack) sw->setFocus(Qt::OtherFocusReason);
}

void fill(QWidget* tile, QWidget* row) {
    tile->setFocusPolicy(Qt::ClickFocus);
    auto* box = new QVBoxLayout(tile);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(row);
}

}  // namespace app_lock_settings_tiles_detail

BiometricUnlockTile::BiometricUnlockTile(AppLockSettingsDeps deps, BiometricUnlockState::Hooks hooks, AppLifecycle* lifecycle,
                                         QWidget* parent)
    : QWidget(parent), m_state(new BiometricUnlockState(deps, std::move(hooks), lifecycle, this)) {
    namespace d = app_lock_settings_tiles_detail;
    m_switch = new AppSwitch(m_state->on());
    m_switch->setObjectName(QStringLiteral("app_lock_bio_switch"));
    m_switch->setAccessibleName(zk::tr(QStringLiteral("app_lock_bio_title")));
    m_hint = new QLabel;
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setObjectName(QStringLiteral("app_lock_bio_hint"));
    d::fill(this, d::switchRow(AppIcon::fingerprint, zk::tr(QStringLiteral("app_lock_bio_title")), m_hint, m_switch));
    connect(m_switch, &AppSwitch::toggled, this, [this](bool wanted) {
        m_state->switchTo(wanted);
        sync();
    });
    const auto resync = [this](const auto&) { sync(); };
    m_state->status().changes(this, resync);
    m_state->busy().changes(this, resync);
    if (AppLockService* lock = deps.withDefaults().lock) lock->bioEnabledState().changes(this, resync);
    sync();
    m_state->startProbe();
}

void BiometricUnlockTile::sync() {
    const QSignalBlocker quiet(m_switch);
    // The switch shows the app lock's flag; a change shows once it took.
    m_switch->setChecked(m_state->on());
    app_lock_settings_tiles_detail::setSwitchEnabled(this, m_switch, m_state->enabled());
    m_hint->setText(zk::tr(m_state->subtitleKey()));
}

DesktopAutostartTile::DesktopAutostartTile(DesktopShellService* shell, DesktopAutostartState::Notify notify, QWidget* parent)
    : QWidget(parent), m_state(new DesktopAutostartState(shell, std::move(notify), this)) {
    namespace d = app_lock_settings_tiles_detail;
    m_switch = new AppSwitch(false);
    m_switch->setObjectName(QStringLiteral("desktop_autostart_switch"));
    m_switch->setAccessibleName(zk::tr(QStringLiteral("desktop_autostart")));
    auto* hint = new QLabel(zk::tr(QStringLiteral("desktop_autostart_desc")));
    hint->setTextFormat(Qt::PlainText);
    hint->setObjectName(QStringLiteral("desktop_autostart_hint"));
    d::fill(this, d::switchRow(AppIcon::power, zk::tr(QStringLiteral("desktop_autostart")), hint, m_switch));
    connect(m_switch, &AppSwitch::toggled, this, [this](bool wanted) {
        m_state->switchTo(wanted);
        sync();
    });
    const auto resync = [this](const auto&) { sync(); };
    m_state->value().changes(this, resync);
    m_state->busy().changes(this, resync);
    sync();
    m_state->startLoad();
}

void DesktopAutostartTile::sync() {
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(m_state->on());
    app_lock_settings_tiles_detail::setSwitchEnabled(this, m_switch, !m_state->busy().get());
}

}  // namespace zk
