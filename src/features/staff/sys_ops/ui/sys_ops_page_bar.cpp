#include "features/staff/sys_ops/ui/sys_ops_page_bar.h"

#include "core/rx.h"
#include "layout/ui/appbar_widget.h"

#include <QVBoxLayout>

namespace zk {

namespace sys_ops_page_bar_detail {

// Holds the title the bar reads for as long as the bar lives.
class Bar : public QWidget {
public:
    Bar(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        AppbarArgs args;
        args.title = &m_title;
        box->addWidget(new AppbarWidget(std::move(args), this));
    }

private:
    Rx<QString> m_title;
};

}  // namespace sys_ops_page_bar_detail

QWidget* sysOpsPageBar(const QString& title, QWidget* parent) { return new sys_ops_page_bar_detail::Bar(title, parent); }

}  // namespace zk
