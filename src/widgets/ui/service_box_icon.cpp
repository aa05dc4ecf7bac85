#include "widgets/ui/service_box_icon.h"

#include "themes/themes.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace zk {

AppIcon serviceIconOf(const QString& name) {
    static const QHash<QString, AppIcon> table = {
        {"notifications", AppIcon::notifications},
        {"campaign", AppIcon::campaign},
        {"qr_code_scanner", AppIcon::scan},
        {"qr_code", AppIcon::qrCode},
        {"payments", AppIcon::payments},
        {"account_balance", AppIcon::accountBalance},
        {"backup", AppIcon::backup},
        {"feedback", AppIcon::feedback},
        {"security", AppIcon::shield},
        {"settings", AppIcon::settings},
        {"devices", AppIcon::devices},
        {"devices_other", AppIcon::devices},
        {"support_agent", AppIcon::supportAgent},
        {"newspaper", AppIcon::newspaper},
        {"apps", AppIcon::apps},
        {"verified_user", AppIcon::verifiedUser},
        {"admin_panel_settings", AppIcon::adminPanel},
        {"manage_accounts", AppIcon::manageAccounts},
        {"tune", AppIcon::tune},
        {"category", AppIcon::category},
        {"account_tree", AppIcon::accountTree},
        {"pending_actions", AppIcon::pendingActions},
        {"lock_person", AppIcon::lockPerson},
        {"fact_check", AppIcon::factCheck},
        {"hub", AppIcon::hub},
        {"toggle_on", AppIcon::toggleOn},
        {"power_settings_new", AppIcon::power},
        {"assignment", AppIcon::assignment},
        {"bug_report", AppIcon::bugReport},
        {"phonelink_lock", AppIcon::phoneLock},
        {"list_alt", AppIcon::listAlt},
        {"storefront", AppIcon::storefront},
        {"store", AppIcon::store},
        {"toll", AppIcon::toll},
        {"inventory", AppIcon::inventory},
        {"library_books", AppIcon::libraryBooks},
        {"gavel", AppIcon::gavel},
        {"forum", AppIcon::forum},
        {"policy", AppIcon::policy},
        {"message", AppIcon::message},
        {"person", AppIcon::person},
        {"account_balance_wallet", AppIcon::wallet},
        {"local_offer", AppIcon::localOffer},
        {"insights", AppIcon::insights},
        {"file_download", AppIcon::download},
    };
    // The outlined variant of a name draws as the name itself.
    static const QLatin1String kOutlined("_outlined");
    const QString base = name.endsWith(kOutlined) ? name.chopped(kOutlined.size()) : name;
    return table.value(base, AppIcon::apps);
}

ServiceBoxIcon::ServiceBoxIcon(AppIcon glyph, int size, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size) {
    setFixedSize(size, size);
}

void ServiceBoxIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = presentThemeColor().primary();
    fill.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), m_size / 5.0, m_size / 5.0);
    const int glyph = int(std::round(m_size * 0.55));
    const QPixmap pm = AppIcons::pixmap(m_glyph, presentThemeColor().primary(), glyph, devicePixelRatioF());
    p.drawPixmap((m_size - glyph) / 2, (m_size - glyph) / 2, pm);
}

}  // namespace zk
