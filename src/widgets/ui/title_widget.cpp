#include "widgets/ui/title_widget.h"
#include "widgets/ui/text_scale.h"

namespace zk {

TitleWidget::TitleWidget(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setContentsMargins(10, 10, 10, 10);
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(20));
    f.setBold(true);
    setFont(f);
}

}  // namespace zk
