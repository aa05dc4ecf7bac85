/*
 * Lays out the two kinds of row by stretch factors, so widths follow the space available instead
 * of fixed columns. Both hand their labels and trailing widgets to the row as children, which are
 * deleted with it.
 */
#include "page_parts/staff/kit/ui/sys_info_row.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>

namespace zk {

SysInfoRow::SysInfoRow(const QString& label, const QString& value, bool mono, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 7, 0, 7);
    row->setSpacing(12);
    m_label = new ClampedLabel(label, 2, this);
    m_label->setObjectName(QStringLiteral("sys-info-label"));
    m_label->setFont(KitTextScale::sized(this, 13));
    m_label->setColor(presentThemeColor().onSurfaceFaint());
    m_value = new ClampedLabel(value, 3, this);
    m_value->setObjectName(QStringLiteral("sys-info-value"));
    // Both faces are asked for at size 13, so a mono value matches its label.
    m_value->setFont(mono ? monoStyle(13) : KitTextScale::sized(this, 13));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A little air under each line: the monospace face draws "_" below its
    // descent at some sizes, and a user name or password must keep it.
    m_value->setLineHeight(1.15);
    m_label->setLineHeight(1.15);
    // Shares of 2 and 3: in a row 512 wide the gap takes 12, leaving about 200 for the label and
    // 300 for the value.
    row->addWidget(m_label, 2, Qt::AlignTop);
    row->addWidget(m_value, 3, Qt::AlignTop);
}

QWidget* sysTitleRow(const QString& key, const QString& title, const QList<QWidget*>& trailing, QWidget* parent) {
    auto* host = new QWidget(parent);
    host->setObjectName(key);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* text = new ElidedLabel(title, host);
    text->setObjectName(QStringLiteral("sys-title"));
    row->addWidget(text, 3);
    // Entries must not be null. With two of them in a row 312 wide, the gaps take 12 and the title
    // gets about 180, each entry about 60.
    for (QWidget* w : trailing) {
        row->addSpacing(6);
        w->setParent(host);
        row->addWidget(w, 1);
    }
    return host;
}

}  // namespace zk
