// A round tile with the first letter of a name, for people and groups that
// come without a picture (the audience picker's and the visibility page's rows).
#pragma once

#include <QString>
#include <QWidget>

namespace zk {

class ShopLetterIcon : public QWidget {
    Q_OBJECT
public:
    ShopLetterIcon(const QString& name, int size, QWidget* parent = nullptr);

    // The first whole character of the trimmed name in upper case; "?" for none.
    static QString letterOf(const QString& name);
    const QString& letter() const { return m_letter; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_letter;
    int m_size;
};

}  // namespace zk
