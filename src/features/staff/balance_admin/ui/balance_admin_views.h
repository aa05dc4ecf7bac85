// Views of the staff balance console: the reconciliation list and a run's
// detail, one reconciliation row, and the account query. Ledger rows come
// through BalanceAdminParts, since a view reaches no service header.
#pragma once

#include "models/money/balance/admin_balance_records.h"
#include "models/money/balance/balance_records.h"
#include "widgets/badge_tone.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QLineEdit;
class QPushButton;

namespace zk {

class AccountQueryController;
class QrKindAttrController;
class ReconDetailController;
class ReconListController;

// The two functions are supplied from outside, and each is handed the parent for the tile it
// returns. A default-built value holds empty functions, and calling an empty std::function throws
// std::bad_function_call, so each needs a target before it is called.
struct BalanceAdminParts {
    std::function<QWidget*(const BalanceAsset&, const BalanceAccount&, QWidget* parent)> assetTile;
    std::function<QWidget*(const BalanceEntry&, const BalanceAsset&, QWidget* parent)> entryTile;
};

QString adminReconCheckLabel(const QString& check);
QString adminReconPartLabel(qint64 part);
struct AdminReconBadge {
    QString label;
    // A badge that is given only a label stays neutral, so the tone has a defined value in each
    // case.
    BadgeTone tone = BadgeTone::neutral;
};
AdminReconBadge adminReconBadge(const AdminReconItem& item);

// One reconciliation row; a chevron and taps when onTap is given.
class AdminReconTile : public QWidget {
    Q_OBJECT
public:
    AdminReconTile(const AdminReconItem& item, std::function<void()> onTap, bool detailed, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    // Kept as long as the row lives, so whatever the function captures has to stay valid for that
    // time.
    std::function<void()> m_onTap;
};

class ReconListView : public QWidget {
    Q_OBJECT
public:
    explicit ReconListView(ReconListController& controller, QWidget* parent = nullptr);
    ~ReconListView() override;

private:
    void rebuild();
    void pickDay();

    // Held by reference and not owned, so the controller has to outlive the view. The widget
    // pointers below start as null and can be tested before they are set.
    ReconListController& m_controller;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_day = nullptr;
    QWidget* m_dayError = nullptr;
    QPushButton* m_run = nullptr;
    QWidget* m_runSpin = nullptr;
    class AppTabStrip* m_tabs = nullptr;
};

class ReconDetailView : public QWidget {
    Q_OBJECT
public:
    ReconDetailView(ReconDetailController& controller, std::function<void()> onBack, QWidget* parent = nullptr);
    ~ReconDetailView() override;

private:
    void rebuild();

    ReconDetailController& m_controller;
    QScrollArea* m_scroll = nullptr;
};

class AccountQueryView : public QWidget {
    Q_OBJECT
public:
    AccountQueryView(AccountQueryController& controller, BalanceAdminParts parts, QWidget* parent = nullptr);
    ~AccountQueryView() override;

private:
    void rebuild();

    AccountQueryController& m_controller;
    // The view keeps its own copies of both functions; objects they capture by pointer or
    // reference must live as long as the view can call them.
    BalanceAdminParts m_parts;
    QVBoxLayout* m_result = nullptr;
    QWidget* m_resultBox = nullptr;
    QLineEdit* m_input = nullptr;
    QWidget* m_go = nullptr;
};

// One QR kind's currencies, prefixes and pattern.
class QrKindAttrView : public QWidget {
    Q_OBJECT
public:
    explicit QrKindAttrView(QrKindAttrController& controller, QWidget* parent = nullptr);
    ~QrKindAttrView() override;

private:
    void rebuild();
    void refreshErrors();

    QrKindAttrController& m_controller;
    QScrollArea* m_scroll = nullptr;
    // Plain pointers without ownership: QList does not delete the widgets, so entries must not be
    // used once the inputs are destroyed.
    QList<QWidget*> m_inputs;
    QWidget* m_prefixError = nullptr;
    QWidget* m_patternError = nullptr;
    QWidget* m_currencyError = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace zk
