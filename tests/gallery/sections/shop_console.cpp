#include "core/uncaught_error.h"
#include "gallery/gallery_section.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/ui/app_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk::gallery::shop_console_demo {

// The discard question and what it answered.
class Leave : public QWidget {
public:
    Leave() {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        auto* ask = new QPushButton(QStringLiteral("Leave the editor with unsaved edits"), this);
        ask->setObjectName(QStringLiteral("shop_console_leave"));
        m_answer = new QLabel(QStringLiteral("Not asked yet"), this);
        col->addWidget(ask);
        col->addWidget(m_answer);
        connect(ask, &QPushButton::clicked, this, [this] { runDetached(askNow(), QStringLiteral("gallery leave")); });
    }

private:
    QCoro::Task<> askNow() {
        QPointer<QLabel> answer = m_answer;
        const bool leave = co_await shopConfirmLeave();
        if (answer) answer->setText(leave ? QStringLiteral("Edits discarded") : QStringLiteral("Kept editing"));
    }
    QLabel* m_answer;
};

}  // namespace zk::gallery::shop_console_demo

ZK_GALLERY_SECTION(shop_console, "Shop states and the discard question") {
    auto* page = new SectionPage(QStringLiteral("Shop states and the discard question"));
    QList<QWidget*> badges;
    for (qint64 state : {1, 2, 3, 4, 0}) badges << zk::shopStateBadge(state);
    page->addRow(QStringLiteral("State badges 1 to 4 and an unknown state"), badges);
    page->add(QStringLiteral("The question before leaving unsaved edits"), new shop_console_demo::Leave);
    return page;
}
