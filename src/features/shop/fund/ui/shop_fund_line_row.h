// The lines of a statement card drawn by one widget: each line a label at the
// start (faint when asked) and, when it has one, an amount at the end,
// the label cut from its end when the line is short. The funds page shows
// hundreds of cards, so no widget per line.
#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zk {

struct ShopFundLine {
    QString label;
    QString value;  // empty: the label alone
    double points = 14;
    bool bold = false;        // the amount
    bool strongLabel = false; // the label at demi-bold
    bool faintLabel = false;
    int pad = 3;  // above and below the text
};

class ShopFundLineRow : public QWidget {
    Q_OBJECT
public:
    explicit ShopFundLineRow(QList<ShopFundLine> lines, QWidget* parent = nullptr);
    // One line.
    ShopFundLineRow(QString label, QString value, double points, bool bold, bool faintLabel, QWidget* parent = nullptr);

    const QList<ShopFundLine>& lines() const { return m_lines; }
    const QString& label() const { return m_lines.front().label; }
    const QString& value() const { return m_lines.front().value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Fonts {
        QFont label;
        QFont value;
    };
    Fonts fontsOf(const ShopFundLine& line) const;
    void measure() const;

    QList<ShopFundLine> m_lines;
    // Measured once per font: layouts ask for the hints many times.
    mutable QSize m_hint;
    mutable QSize m_minHint;
    mutable QList<int> m_heights;
};

}  // namespace zk
