/*
 * Turns a list of blocks into parentless widgets that the caller places in its own column.
 * planBlockView decides which blocks appear, in what role and at what aspect; appBlockWidgets then
 * builds one element per planned item, taking pictures and posters from the caller's builders and
 * extra kinds from the registry in kitPorts. Media goes into an AspectBox, which derives its
 * height from its width, stretches its children over itself and reports taps. Colours are read
 * from the theme during the build and written into style sheets, so a theme change needs the
 * elements built again.
 */
#include "widgets/ui/app_block_widgets.h"
#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"

#include "core/text/time_format.h"
#include "themes/themes.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zk {

namespace {

QColor mutedSkin() {
    const ThemeColor& tc = presentThemeColor();
    QColor c = QColor::fromRgba(tc.primaryRgba());
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

QLabel* textLabel(const QString& text, int points, int weight, double lineHeight, const QColor& color = {}) {
    auto* label = new QLabel;
    // Block text is shown literally; the default auto-detection would render markup typed into it.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    QString style = QStringLiteral("padding: %1px 0;").arg(int(points * (lineHeight - 1) / 2));
    // HexArgb keeps the alpha, which the plain name() form would drop.
    if (color.isValid()) style += QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
    label->setStyleSheet(style);
    return label;
}

// The play mark and the duration chip over a poster.
class VideoMarks : public QWidget {
public:
    VideoMarks(int seconds, QWidget* parent) : QWidget(parent) {
        // Lets clicks through to the AspectBox below, which handles the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* play = new QLabel(QStringLiteral("\u25B6"), this);
        play->setTextFormat(Qt::PlainText);
        play->setObjectName(QStringLiteral("block-video-play"));
        play->setAlignment(Qt::AlignCenter);
        play->setFixedSize(56, 56);
        play->setStyleSheet(QStringLiteral("background: rgba(0,0,0,115); color: white; border-radius: 28px; "
                                           "font-size: 26pt;"));
        m_play = play;
        auto* chip = new QLabel(formatDuration(seconds), this);
        chip->setObjectName(QStringLiteral("block-video-time"));
        chip->setTextFormat(Qt::PlainText);
        chip->setStyleSheet(QStringLiteral("background: rgba(0,0,0,138); color: white; border-radius: 4px; "
                                           "padding: 2px 6px; font-size: 11pt;"));
        // No layout sizes the chip, so it must take its text's size here, before resizeEvent
        // places it by width and height.
        chip->adjustSize();
        m_chip = chip;
    }

protected:
    // In a 320 x 180 frame the 56 px play mark lands at (132, 62); the chip stays 8 px from the
    // right and bottom edges.
    void resizeEvent(QResizeEvent*) override {
        m_play->move((width() - m_play->width()) / 2, (height() - m_play->height()) / 2);
        m_chip->move(width() - m_chip->width() - 8, height() - m_chip->height() - 8);
    }

private:
    QLabel* m_play;
    QLabel* m_chip;
};

}  // namespace

// An aspect of zero or below becomes 16:9, so heightForWidth never divides by zero. The content
// may be null, leaving an empty box of the right shape; otherwise it is reparented and destroyed
// with the box.
AspectBox::AspectBox(double aspect, QWidget* content, QWidget* parent)
    : QWidget(parent), m_aspect(aspect > 0 ? aspect : 16.0 / 9.0), m_content(content) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_content) m_content->setParent(this);
}

// Rounds to the nearest pixel: 320 wide at 16:9 gives 180.
int AspectBox::heightForWidth(int w) const { return int(w / m_aspect + 0.5); }

QSize AspectBox::sizeHint() const { return {320, heightForWidth(320)}; }

void AspectBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_content) m_content->setGeometry(rect());
    // Overlays added after construction, such as VideoMarks, are found here as children and cover
    // the same area as the content.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != m_content) w->setGeometry(rect());
}

void AspectBox::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the box cancels the tap.
    if (onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap();
    QWidget::mouseReleaseEvent(e);
}

// The context widget is only handed on to the builders; the returned elements have no parent, so
// the caller must take ownership.
QList<QWidget*> appBlockWidgets(QWidget* context, const QList<AppViewBlock>& blocks,
                                const AppBlockViewBuilders& builders) {
    QList<QWidget*> out;
    for (const AppViewItem& item : planBlockView(blocks)) {
        const AppViewBlock& b = blocks.at(item.blockIndex);
        QWidget* element = nullptr;
        switch (item.role) {
        case AppViewRole::heading: {
            auto* l = textLabel(b.text, 20, 700, 1.45);
            l->setContentsMargins(0, 12, 0, 4);
            element = l;
            break;
        }
        case AppViewRole::quote: {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 4, 0, 4);
            row->setSpacing(12);
            auto* bar = new QWidget;
            bar->setFixedWidth(3);
            QColor half = QColor::fromRgba(presentThemeColor().primaryRgba());
            half.setAlphaF(0.5);
            bar->setStyleSheet(QStringLiteral("background: %1;").arg(half.name(QColor::HexArgb)));
            row->addWidget(bar);
            row->addWidget(textLabel(b.text, 14, 400, 1.7, mutedSkin()), 1);
            element = box;
            break;
        }
        case AppViewRole::paragraph: element = textLabel(b.text, 16, 400, 1.8); break;
        case AppViewRole::image: {
            QWidget* picture = builders.image ? builders.image(context, item.blockIndex, item.imageOrdinal) : nullptr;
            auto* frame = new AspectBox(item.aspect, picture);
            if (builders.onImageTap) {
                // The frame outlives this call and the builders reference, so the lambda holds its
                // own copies. Pictures report their image ordinal, whereas videos report the block
                // index.
                const int ordinal = item.imageOrdinal;
                auto tap = builders.onImageTap;
                frame->onTap = [tap, ordinal] { tap(ordinal); };
                frame->setCursor(Qt::PointingHandCursor);
            }
            // Without a caption the frame itself is the element; with one, the enclosing column
            // is, and it receives the object name.
            if (b.caption.isEmpty()) {
                element = frame;
                break;
            }
            auto* column = new QWidget;
            auto* v = new QVBoxLayout(column);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(6);
            v->addWidget(frame);
            auto* caption = textLabel(b.caption, 12, 400, 1.4, mutedSkin());
            caption->setAlignment(Qt::AlignHCenter);
            v->addWidget(caption);
            element = column;
            break;
        }
        case AppViewRole::video: {
            QWidget* poster = builders.video ? builders.video(context, item.blockIndex) : nullptr;
            auto* frame = new AspectBox(item.aspect, poster);
            // Created after the poster was attached, so it stacks above it.
            new VideoMarks(b.sec, frame);
            frame->setAccessibleName(builders.videoLabel);
            if (builders.onVideoTap) {
                const int index = item.blockIndex;
                auto tap = builders.onVideoTap;
                frame->onTap = [tap, index] { tap(index); };
                frame->setCursor(Qt::PointingHandCursor);
            }
            element = frame;
            break;
        }
        case AppViewRole::extra: {
            QWidget* inner = kitPorts().blockViewExtras.of(b.kind)(context, b);
            // Continues the outer loop, so a kind whose factory returns null adds nothing to the
            // result.
            if (!inner) continue;
            auto* box = new QWidget;
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(16, 8, 16, 8);
            v->addWidget(inner);
            element = box;
            break;
        }
        }
        if (!element) continue;
        // Items can be skipped, so a position in the list need not match the block index; the name
        // carries the real one.
        element->setObjectName(QStringLiteral("block-%1").arg(item.blockIndex));
        out.append(element);
    }
    return out;
}

}  // namespace zk
