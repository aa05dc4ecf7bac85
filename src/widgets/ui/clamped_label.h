// Plain text wrapped onto at most a given number of lines, the last one cut
// with an ellipsis when the text runs longer. Never rich text.
#pragma once

#include <QWidget>

namespace zk {

class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    // maxLines 0: no limit. lineHeight multiplies the font's line spacing.
    explicit ClampedLabel(const QString& text = {}, int maxLines = 0, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setMaxLines(int maxLines);
    void setLineHeight(double factor);
    void setAlignment(Qt::Alignment alignment);
    void setColor(const QColor& color);

    // The lines as shown at width w (the last one cut when needed).
    QStringList shownLines(int w) const;
    QStringList shownLines() const { return shownLines(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    int lineStep() const;

    QString m_text;
    int m_maxLines;
    double m_lineHeight = 1.0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_color;
};

}  // namespace zk
