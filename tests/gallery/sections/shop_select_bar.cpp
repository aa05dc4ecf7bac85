#include "gallery/gallery_section.h"
#include "core/translator.h"
#include "services/shop/kit/shop_list_select.h"
#include "services/shop/kit/ui/shop_select_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace zk::gallery::shop_select_bar_demo {

// 120 rows: select, select all shown, and a batch that runs locked in pieces of 50.
class DemoList : public QWidget {
public:
    DemoList() {
        for (int i = 1; i <= 120; ++i) m_ids.append(QString::number(i));
        auto* col = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Products")), 1);
        top->addWidget(new ShopSelectAction(&m_select, QStringLiteral("demo_"), m_ids, true, this));
        col->addLayout(top);
        for (int i = 0; i < 4; ++i) {
            auto* row = new QHBoxLayout;
            row->addWidget(new ShopSelectCheck(&m_select, m_ids[i], QStringLiteral("demo_"), this));
            row->addWidget(new QLabel(QStringLiteral("Product %1").arg(m_ids[i])), 1);
            col->addLayout(row);
        }
        col->addWidget(new QLabel(QStringLiteral("… and 116 more")));
        m_progress = new QVBoxLayout;
        col->addLayout(m_progress);
        m_bar = new ShopSelectBottom(
            &m_select,
            [](int n) { return zk::tr(QStringLiteral("shopsel_remove"), {{QStringLiteral("n"), QString::number(n)}}); },
            QStringLiteral("demo_"), [this] { start(); }, this);
        col->addWidget(m_bar);
    }

private:
    void start() {
        m_bar->setBusy(true);
        m_select.setLocked(true);
        step(shopChunks(m_select.ids()), 0, m_select.count());
    }

    void step(QList<QStringList> pieces, int done, int total) {
        while (QLayoutItem* item = m_progress->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (pieces.isEmpty()) {
            m_select.setLocked(false);
            m_select.exit();
            m_bar->setBusy(false);
            return;
        }
        m_progress->addWidget(shopSelectProgress(done, total, this));
        const int next = done + static_cast<int>(pieces.takeFirst().size());
        // Stands in for one request per piece.
        QTimer::singleShot(400, this, [this, pieces, next, total] { step(pieces, next, total); });
    }

    ShopListSelect m_select;
    QStringList m_ids;
    QVBoxLayout* m_progress;
    ShopSelectBottom* m_bar;
};

}  // namespace zk::gallery::shop_select_bar_demo

ZK_GALLERY_SECTION(shop_select_bar, "Shop list selection") {
    auto* page = new SectionPage(QStringLiteral("Shop list selection"));
    auto* list = new shop_select_bar_demo::DemoList;
    list->setFixedWidth(360);
    page->add(QStringLiteral("Select, select all shown, then run the batch in pieces of 50"), list);
    auto* strips = new QWidget;
    auto* col = new QVBoxLayout(strips);
    col->addWidget(shopSelectProgress(3, 0));
    col->addWidget(shopSelectProgress(50, 120));
    strips->setFixedWidth(360);
    page->add(QStringLiteral("Progress: 3 of an unknown total, and 50 of 120"), strips);
    return page;
}
