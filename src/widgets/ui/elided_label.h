// A one-line plain-text label that cuts its text with an ellipsis to fit. The
// cut is made when painting, so a font change (style sheet, theme) or a resize
// never leaves a stale cut behind.
#pragma once

#include <QLabel>

namespace zk {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    // The text as it shows at the present width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    // A style sheet or theme may change the font: ask the layout again.
    void changeEvent(QEvent* e) override;

private:
    QString m_full;
};

}  // namespace zk
