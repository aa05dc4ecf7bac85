#include "gallery/gallery_section.h"
#include "widgets/ui/app_star_rating.h"

#include <QPointer>

#include <memory>

ZK_GALLERY_SECTION(app_star_rating, "Star rating") {
    auto* page = new SectionPage(QStringLiteral("Star rating"));
    auto args = [](double value, int size, int count = 5) {
        zk::AppStarRatingArgs a;
        a.value = value;
        a.size = size;
        a.count = count;
        return a;
    };
    QList<QWidget*> shown;
    for (double v : {0.0, 2.5, 3.24, 3.25, 5.0}) shown << new zk::AppStarRating(args(v, 16));
    page->addRow(QStringLiteral("Display: 0, 2.5, 3.24, 3.25 and 5 of five"), shown);
    page->addRow(QStringLiteral("A single-star score mark at 14 points"), {new zk::AppStarRating(args(1, 14, 1))});
    // The row keeps no rating: its owner hands the chosen one back.
    auto holder = std::make_shared<QPointer<zk::AppStarRating>>();
    zk::AppStarRatingArgs input = args(2.5, 32);
    input.onChanged = [holder](int n) {
        if (*holder) (*holder)->setValue(n);
    };
    auto* row = new zk::AppStarRating(input);
    *holder = row;
    row->setFixedWidth(240);
    page->add(QStringLiteral("Input at 2.5 (starts at three stars), 240 wide"), row);
    return page;
}
