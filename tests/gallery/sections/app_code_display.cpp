#include "gallery/gallery_section.h"
#include "widgets/ui/app_code_display.h"

#include <QDateTime>

ZK_GALLERY_SECTION(app_code_display, "Verification-code display") {
    auto* page = new SectionPage(QStringLiteral("Verification-code display"));
    const qint64 now = env.time.clock->nowMs();
    auto base = [&env](const QString& code, zk::CodeSource source) {
        zk::AppCodeDisplayArgs a;
        a.code = code;
        a.source = source;
        a.time = env.time;
        a.now = [clock = env.time.clock] { return clock->nowMs(); };
        return a;
    };
    auto totp = base(QStringLiteral("482913"), zk::CodeSource::totp);
    totp.expiresAt = now + 21'000;
    totp.periodMs = 30'000;
    totp.label = QStringLiteral("alice@example.com");
    auto* d1 = new zk::AppCodeDisplay(totp);
    d1->setFixedWidth(360);
    page->add(QStringLiteral("Authenticator code with its ring"), d1);

    auto device = base(QStringLiteral("55120934"), zk::CodeSource::device);
    device.expiresAt = now + 95'000;
    device.periodMs = 120'000;
    device.purpose = QStringLiteral("Approve a payment of RM 250.00 to Kedai Runcit");
    device.reqCode = QStringLiteral("48213");
    auto* d2 = new zk::AppCodeDisplay(device);
    d2->setFixedWidth(360);
    page->add(QStringLiteral("Device code with purpose and request code"), d2);

    auto sms = base(QStringLiteral("903114"), zk::CodeSource::sms);
    sms.expiresAt = now - 1;
    sms.periodMs = 60'000;
    auto* d3 = new zk::AppCodeDisplay(sms);
    d3->setFixedWidth(360);
    page->add(QStringLiteral("Expired SMS code"), d3);

    auto email = base(QStringLiteral("——————"), zk::CodeSource::email);
    email.compact = true;
    auto* d4 = new zk::AppCodeDisplay(email);
    d4->setFixedWidth(300);
    page->add(QStringLiteral("Compact e-mail placeholder (cannot be copied)"), d4);
    return page;
}
