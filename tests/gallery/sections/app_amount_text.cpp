#include "gallery/gallery_section.h"
#include "widgets/ui/app_amount_text.h"

ZK_GALLERY_SECTION(app_amount_text, "Amount text") {
    auto* page = new SectionPage(QStringLiteral("Amount text"));
    page->addRow(QStringLiteral("raw: 1500/2 USDT, 1505/2 USDT, 1505/2, -5/2"),
                 {zk::AppAmountText::raw(u"1500", 2, QStringLiteral("USDT")),
                  zk::AppAmountText::raw(u"1505", 2, QStringLiteral("USDT")), zk::AppAmountText::raw(u"1505", 2, {}),
                  zk::AppAmountText::raw(u"-5", 2, {})});
    zk::AmountTextStyle big;
    big.fontSize = 22;
    big.fontWeight = QFont::Bold;
    page->addRow(QStringLiteral("asset: 1500/2 RM, -1500/2 RM, 0/2 RM, 1500 points, masked"),
                 {zk::AppAmountText::asset(u"1500", 2, false, QStringLiteral("RM"), false, big),
                  zk::AppAmountText::asset(u"-1500", 2, false, QStringLiteral("RM")),
                  zk::AppAmountText::asset(u"0", 2, false, QStringLiteral("RM")),
                  zk::AppAmountText::asset(u"1500", 0, true, QStringLiteral("RM")),
                  zk::AppAmountText::asset(u"-1500", 2, false, QStringLiteral("RM"), true)});
    zk::AmountTextStyle chain;
    chain.color = QColor(0xFF2E7D32);
    page->add(QStringLiteral("A chain amount with 18 decimals"),
              zk::AppAmountText::asset(u"115792089237316195423570985008687907853269984665640564039457584007913129639935",
                                       18, false, QStringLiteral("ETH "), false, chain));
    return page;
}
