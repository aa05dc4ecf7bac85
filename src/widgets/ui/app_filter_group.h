// The building blocks of filter sheets: a titled group, a chip with its
// selected fill, a grid of chips that keeps them at least three text units
// wide, and the two-box range input (typed, or buttons that open the page's
// own pickers). Choice chips (a single choice in a wrapping row) use the same
// chip. None of them calls the server; the page rebuilds them with its values.
//
// Object names: "app_filter_group", "app_filter_group_title",
// "app_filter_group_summary"; chips take the caller's key (default
// "app_filter_chip"); "app_filter_chip_grid"; range: minKey and maxKey for the
// boxes, "<key>_clear" for a tap box's clear button.
#pragma once

#include "widgets/filter_sheet_rules.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zk {

class ElidedLabel;
class ThemeColor;
class WrapLayout;

class AppFilterChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 36;

    AppFilterChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    // The skin colour at 0.22 (dark) or 0.12 (light) over the card surface.
    static QColor selectedFill(const ThemeColor& tc);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString label() const { return m_label; }
    // Names the chip anew: it is sized and drawn from its label.
    void setLabel(const QString& label);
    QString shownLabel() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The button's own text is not what shows: a chip is named through setLabel.
    using QAbstractButton::setText;
    QFont labelFont() const;

    QString m_label;  // drawn as it is; the button's own text has its "&" doubled, so it grabs no Alt key
    bool m_selected;
};

class AppFilterChipGrid : public QWidget {
    Q_OBJECT
public:
    explicit AppFilterChipGrid(const QList<QWidget*>& chips, int perRow = 3, QWidget* parent = nullptr);
    int columns() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit(int width);

    QList<QWidget*> m_chips;
    WrapLayout* m_wrap;
    int m_perRow;
    int m_columns;
};

struct AppFilterGroupArgs {
    QString title;
    QString summary;
    QWidget* action = nullptr;  // the group takes it
    QWidget* child = nullptr;   // the group takes it
    bool first = false;
};

class AppFilterGroup : public QWidget {
    Q_OBJECT
public:
    explicit AppFilterGroup(AppFilterGroupArgs args, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* m_action;
};

// A single choice among a few options in a wrapping row; without onChanged all
// chips are disabled. Tapping the chosen chip does nothing, so a choice is
// never cleared. Chip keys: keyPrefix + value.
class AppChoiceChips : public QWidget {
    Q_OBJECT
public:
    AppChoiceChips(QList<std::pair<QString, QString>> options, QString value,
                   std::function<void(const QString&)> onChanged, QString keyPrefix, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    // The page rebuilds it with the value now chosen.
    void setValue(const QString& value);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

private:
    QList<std::pair<QString, AppFilterChip*>> m_chips;
    QString m_value;
    std::function<void(const QString&)> m_onChanged;
};

struct AppFilterRangeArgs {
    std::optional<QString> min;
    std::optional<QString> max;
    std::function<void(const QString& min, const QString& max)> onChanged;
    bool tapMode = false;
    std::optional<QString> minHint;  // default: the text of "filter_min"
    std::optional<QString> maxHint;  // default: the text of "filter_max"
    QString minKey = QStringLiteral("filter_range_min");
    QString maxKey = QStringLiteral("filter_range_max");
    std::function<void()> onTapMin;
    std::function<void()> onTapMax;
    std::function<void()> onClearMin;
    std::function<void()> onClearMax;
};

class AppFilterRange : public QWidget {
    Q_OBJECT
public:
    explicit AppFilterRange(AppFilterRangeArgs args, QWidget* parent = nullptr);
    ~AppFilterRange() override;

    // The sheet rebuilt the input with new bounds: a typed box whose text
    // differs takes its bound (none as ""), an equal one keeps its caret.
    void setBounds(const std::optional<QString>& min, const std::optional<QString>& max);
    // Typed mode only; null in tap mode.
    FilterRangeTexts* texts() const { return m_texts.get(); }
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* typedBox(TextController& text, const QString& hint, const QString& key);
    struct TapBox {
        QPushButton* button = nullptr;
        QToolButton* clear = nullptr;
        QString hint;
    };
    QWidget* tapBox(TapBox& box, const QString& hint, const QString& key, std::function<void()> onTap,
                    std::function<void()> onClear);
    static void showTap(TapBox& box, const std::optional<QString>& value);
    void report();

    AppFilterRangeArgs m_args;
    std::unique_ptr<FilterRangeTexts> m_texts;
    QBoxLayout* m_box = nullptr;
    TapBox m_minTap;
    TapBox m_maxTap;
    QList<QMetaObject::Connection> m_listeners;
    bool m_sideBySide = true;
    bool m_following = false;
};

}  // namespace zk
