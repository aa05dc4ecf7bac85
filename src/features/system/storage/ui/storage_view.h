// The storage page: a summary of the space the app takes with its usage bar
// and legend, one card per category that holds anything, and the button that
// clears everything.
//
// Object names: "storage_view", "storage_loading" (the busy logo),
// "storage_body", "storage_summary", "storage_total", "storage_bar",
// "storage_legend", "storage_card_<id>", "storage_value_<id>",
// "storage_clear_<id>" (the card's clear button), "storage_busy_<id>" (its
// spinner while it clears), "storage_clear_all", "storage_clear_all_busy".
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;

namespace zk {

class StorageController;

class StorageView : public QWidget {
    Q_OBJECT
public:
    explicit StorageView(StorageController& controller, QWidget* parent = nullptr);

    // The opacity of the usage bar's segment at index (it repeats every six).
    static double segmentOpacity(int index);
    // The clear button's natural width: its label at 14 points plus 24, at least 56.
    static int clearButtonNaturalWidth(const QFont& font);

private:
    void rebuild();

    StorageController& m_controller;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_bodyPage = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// The usage bar: segments as wide as their share, 8 points high, radius 4.
class StorageUsageBar : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        qint64 bytes = 0;
        QColor color;
    };
    // With no segments, one empty bar in emptyColor.
    StorageUsageBar(QList<Segment> segments, QColor emptyColor, QWidget* parent = nullptr);
    const QList<Segment>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<Segment> m_segments;
    QColor m_empty;
};

}  // namespace zk
