#include "gallery/gallery_section.h"
#include "widgets/ui/totp_widget.h"

#include <QTextStream>

namespace zk::gallery::totp_demo {

// A fixed secret; the actions print what they would do.
class DemoSetup : public QObject, public TotpSetup {
public:
    explicit DemoSetup(QObject* parent) : QObject(parent) {
        TotpInfo info;
        info.secret = QStringLiteral("JBSWY3DPEHPK3PXP");
        info.url = QStringLiteral("otpauth://totp/Zem%20Ko:alice?secret=JBSWY3DPEHPK3PXP&issuer=Zem%20Ko");
        m_info.set(info);
    }
    const Rx<TotpInfo>& info() const override { return m_info; }
    void addLocalTwoFa() override { QTextStream(stdout) << "totp: add to the app's authenticator" << Qt::endl; }
    void copySecret() override { QTextStream(stdout) << "totp: copy the secret" << Qt::endl; }
    void openDownload() override { QTextStream(stdout) << "totp: open the download page" << Qt::endl; }

private:
    Rx<TotpInfo> m_info;
};

}  // namespace zk::gallery::totp_demo

ZK_GALLERY_SECTION(totp_widget, "Authenticator setup cards") {
    auto* page = new SectionPage(QStringLiteral("Authenticator setup cards"));
    auto* setup = new zk::gallery::totp_demo::DemoSetup(page);
    page->add(QStringLiteral("First card: add to the app's authenticator"), new zk::TotpWidget(*setup));
    auto* qr = new zk::TotpWidget(*setup);
    qr->setPage(2);
    page->add(QStringLiteral("Third card: the QR code"), qr);
    auto* manual = new zk::TotpWidget(*setup);
    manual->setPage(3);
    page->add(QStringLiteral("Fourth card: the key by hand"), manual);
    return page;
}
