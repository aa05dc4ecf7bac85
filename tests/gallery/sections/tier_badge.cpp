#include "gallery/gallery_section.h"
#include "widgets/ui/tier_badge.h"

ZK_GALLERY_SECTION(tier_badge, "Account tier badge") {
    auto* page = new SectionPage(QStringLiteral("Account tier badge"));
    using zk::AccountType;
    for (AccountType t : {AccountType::personal, AccountType::group, AccountType::company, AccountType::merchant}) {
        QList<QWidget*> ranks;
        for (int rank : {2, 4, 6, 8, 10}) ranks << new zk::TierBadge(zk::accountTypeCode(t), rank, false, 24);
        page->addRow(zk::TierBadge::typeLabel(t) + QStringLiteral(": levels 2, 4, 6, 8, 10"), ranks);
    }
    page->addRow(QStringLiteral("Professional: personal at level 1, company at 7, merchant at 40 points"),
                 {new zk::TierBadge(zk::accountTypeCode(AccountType::personal), 1, true, 24),
                  new zk::TierBadge(zk::accountTypeCode(AccountType::company), 7, true, 24),
                  new zk::TierBadge(zk::accountTypeCode(AccountType::merchant), 9, true, 40)});
    return page;
}
