// The small row of sort words above comment and review lists ("latest",
// "useful", "hot"): the order in force bold and not tappable, a tap on another
// reports it. Object names: "app_sort_toggle", each word "sort-" + order.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace zk {

class AppSortToggle : public QWidget {
    Q_OBJECT
public:
    // allowed: any list; only "latest", "useful", "hot" show, in that order.
    static AppSortToggle* of(std::function<void(QString)> onChanged, const QStringList& allowed, const QString& current,
                             QWidget* parent = nullptr);

    const QStringList& options() const { return m_options; }
    const QString& current() const { return m_current; }
    // The page rebuilds it with the order now in force.
    void setCurrent(const QString& current);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    AppSortToggle(QStringList options, QString current, std::function<void(QString)> onChanged, QWidget* parent);
    void restyle();
    // Shrinks the words (never grows them) when the row is too narrow.
    void fitWidth();

    QStringList m_options;
    QString m_current;
    std::function<void(QString)> m_onChanged;
    QList<QPushButton*> m_words;
    qreal m_scale = 1.0;
};

}  // namespace zk
