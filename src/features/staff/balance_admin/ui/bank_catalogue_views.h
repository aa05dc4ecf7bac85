// Views of the staff bank catalogue: the list with its country filter and the
// edit page of one bank.
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"
#include "models/money/balance/admin_balance_records.h"

#include <QWidget>

class QPushButton;
class QScrollArea;

namespace zk {

class AppCountryField;
class BankEditController;
class BankListController;

// The subtitle lines of a catalogue row: the English name (only when it is
// not the name again), then code, country and sort order.
QStringList adminBankSubtitle(const AdminBank& bank);

class BankListView : public QWidget {
    Q_OBJECT
public:
    explicit BankListView(BankListController& controller, QWidget* parent = nullptr);
    ~BankListView() override;

private:
    void rebuild();

    BankListController& m_controller;
    QScrollArea* m_scroll = nullptr;
    Rx<QList<ActionItem>> m_actions;
};

class BankEditView : public QWidget {
    Q_OBJECT
public:
    explicit BankEditView(BankEditController& controller, QWidget* parent = nullptr);
    ~BankEditView() override;

private:
    void refresh();
    void refreshLogo();
    void refreshState();

    BankEditController& m_controller;
    AppCountryField* m_country = nullptr;
    QWidget* m_countryError = nullptr;
    QList<class AppTextField*> m_fields;
    class AppBankLogo* m_preview = nullptr;
    QWidget* m_logoStatus = nullptr;
    QPushButton* m_pick = nullptr;
    QWidget* m_pickSpin = nullptr;
    QPushButton* m_clear = nullptr;
    class AppSwitch* m_switch = nullptr;
    QWidget* m_switchSpin = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_saveSpin = nullptr;
    QWidget* m_logoBox = nullptr;
    QWidget* m_previewSlot = nullptr;
};

}  // namespace zk
