// A plain-text label drawn at a size in points times the text scale around
// its parent, set again whenever the style is applied anew; by default on one
// line cut with an ellipsis, the whole text then in its tooltip; an eliding
// label given more lines wraps at word boundaries and cuts only its last.
// A label that keeps its words whole breaks lines only between words and is
// drawn a little smaller where its lines would not hold them; only below
// that it cuts.
#pragma once

#include <QLabel>

namespace zk {

class ScaledLabel : public QLabel {
    Q_OBJECT
public:
    ScaledLabel(const QString& text, double points, QWidget* parent = nullptr, bool elide = true);
    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text);
    // How many lines an eliding label wraps to before it cuts (at least 1).
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Lines break between words only; the text is drawn down to minScale of
    // its size (1: never smaller) before it is cut.
    void setWholeWords(double minScale = 1);
    bool wholeWords() const { return m_wholeWords; }
    // The size the text is drawn at, in points, below the asked one when it was made smaller to fit.
    double drawnPoints() const { return font().pointSizeF(); }
    // As wide as the whole text; an eliding label may be given less.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void applyFont();
    void refit();
    QString m_full;
    double m_points;
    bool m_elide;
    int m_maxLines = 1;
    bool m_wholeWords = false;
    double m_minScale = 1;
    double m_basePoints = 0;  // the asked size times the text scale
    bool m_applying = false;
};

}  // namespace zk
