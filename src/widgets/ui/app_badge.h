// The small coloured tag put next to a title to show a status or a count: a
// rounded box in the tone's background holding an optional 12-point icon and a
// one-line label that shrinks (with an ellipsis) before the icon does.
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace zk {

class EntityBadge;

class AppBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppBadge(const QString& label, BadgeTone tone = BadgeTone::primary,
                      std::optional<AppIcon> icon = std::nullopt, QWidget* parent = nullptr);
    ~AppBadge() override;

    const QString& text() const { return m_label; }
    void setText(const QString& label);
    BadgeTone tone() const { return m_tone; }
    const std::optional<AppIcon>& icon() const { return m_icon; }
    // The label as drawn at the present width.
    QString shownText() const;
    // The label's size in points before the text scale (11 unless set): a mark beside a small title.
    void setLabelPoints(qreal points);
    qreal labelPoints() const { return m_points; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The label's measures, kept for the text and font they were taken with: layouts ask
    // for the hints many times and every paint elides the label. The shown text's
    // shaped layout is kept with them: shaping it is most of a badge's paint.
    struct Measures {
        QString label;
        QFont font;
        QSize hint, minimum;
        int advance = 0;     // the label's width, rounded up
        int elidedFor = -1;  // the width shown was elided for; -1: none yet
        QString elided;
        std::unique_ptr<QTextLayout> shaped;  // elided, laid out; none until painted
        qreal shapedHeight = 0;
        qreal shapedWidth = 0;
    };
    QFont labelFont() const;
    int fixedPart() const;
    const Measures& measures() const;
    const QString& elidedTo(int width) const;
    const QTextLayout& shapedTo(int width) const;

    mutable Measures m_measures;
    mutable bool m_measured = false;
    QString m_label;
    BadgeTone m_tone;
    std::optional<AppIcon> m_icon;
    qreal m_points = 11;
};

// The tag of a server's verification badge: its text (not a translation of
// its key) in the tone its look gives, with the verified mark or the shield
// and its question mark. key, when given, is the tag's object name.
AppBadge* appEntityBadge(const EntityBadge& badge, const QString& key = {}, QWidget* parent = nullptr);

}  // namespace zk
