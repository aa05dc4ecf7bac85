// One amount line of a statement card drawn as a single widget: the label at
// the start (faint when asked), the amount at the end, cut from the label's
// end when the row is short. The funds page shows hundreds of them.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace zk {

class ShopFundLineRow : public QWidget {
    Q_OBJECT
public:
    ShopFundLineRow(QString label, QString value, double points, bool bold, bool faintLabel, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    const QString& value() const { return m_value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QFont valueFont() const;

    QString m_label;
    QString m_value;
    bool m_bold;
    bool m_faint;
};

}  // namespace zk
