/*
 * Builds two small widgets for showing people and roles: a painted tile with an initial, and a
 * checkbox row with an optional second line. Both factories return a new widget without a parent,
 * so the caller must put it into a layout or give it a parent. Neither reads a controller; a tick
 * goes back to the caller through onToggle alone.
 */
#include "features/shop/manage/ui/shop_staff_rows.h"

#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace zk {

namespace shop_staff_rows_detail {

class Letter : public QWidget {
public:
    Letter(const QString& name, int size) : m_size(size) {
        const QString trimmed = name.trimmed();
        // A whole character, also one outside the basic plane.
        m_letter =
            trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1).toUpper();
        static const std::array<QRgb, 8> tones = {0xFF00695C, 0xFF4E342E, 0xFF283593, 0xFF6A1B9A,
                                                  0xFF2E7D32, 0xFFAD1457, 0xFF00838F, 0xFF5D4037};
        // The tone comes from a hash of the trimmed name, so a name with stray spaces gets the
        // same tone as without them and a redraw doesn't change it. The remainder keeps the index
        // within the 8 tones.
        m_tone = QColor::fromRgb(tones[qHash(trimmed) % tones.size()]);
        setFixedSize(size, size);
        setObjectName(QStringLiteral("shop_staff_letter"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_tone);
        p.drawEllipse(rect());
        QFont f = font();
        // The letter scales with the tile: a size of 36 gives 36 * 2 / 5 = 14 pixels, rounded
        // down.
        f.setPixelSize(m_size * 2 / 5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    int m_size;
    QString m_letter;
    QColor m_tone;
};

}  // namespace shop_staff_rows_detail

QWidget* shopStaffLetter(const QString& name, int size) {
    return new shop_staff_rows_detail::Letter(name, size);
}

QWidget* shopStaffCheckRow(const QString& key, const QString& title, const QString& subtitle, bool checked,
                           bool enabled, std::function<void(bool)> onToggle) {
    auto* row = new QWidget;
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(2);
    auto* box = new QCheckBox(plainButtonText(title));
    box->setObjectName(key);
    box->setFont(KitTextScale::sized(box->font(), 14));
    box->setChecked(checked);
    box->setEnabled(enabled);
    // clicked fires on the user's action and not on setChecked, so setting the box from state
    // never calls onToggle back.
    QObject::connect(box, &QCheckBox::clicked, box, [onToggle = std::move(onToggle)](bool on) { onToggle(on); });
    col->addWidget(box);
    if (!subtitle.isEmpty()) {
        QLabel* line = shopFormLine(subtitle, "faint", 2);
        line->setWordWrap(true);
        // Under the title, past the box.
        line->setContentsMargins(28, 0, 0, 0);
        col->addWidget(line);
    }
    return row;
}

}  // namespace zk
