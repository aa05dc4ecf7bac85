// The address book "/address": the rows in the server's order, reordered by
// drag, made default, deleted after a question, and opened in the editor. In
// pick mode (the checkout's picker) a tapped row closes the page with it.
// Only the newest load's reply is applied, so a reload begun before a delete,
// default change or reorder never brings the older list back. An address added
// from here shows in the list at once, selected.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/account/address/addr.h"
#include "services/account/address/address_api.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct AddressListState {
    bool loading = true;
    std::optional<QString> error;  // the last failed load's text
    AddressList list;
    // The row the list points the user at: the address just added, once the
    // list that holds it is in; "" for none.
    QString selected;
    bool operator==(const AddressListState&) const = default;
};

struct AddressListDeps {
    std::optional<AddressApi> api;
    // The delete question; true to delete.
    std::function<QCoro::Task<bool>()> confirmDelete;
    // Opens the editor for an id ("0": a new address); true when it saved.
    std::function<QCoro::Task<bool>(QString addrid)> openEditor;
    // Pick mode: closes the page with the tapped row.
    std::function<void(const AddrBrief&)> picked;
};

class AddressListController : public BaseController {
    Q_OBJECT
public:
    AddressListController(AddressListDeps deps, bool pick);

    void onInit() override;
    void onClose() override;

    const Rx<AddressListState>& state() const { return m_state; }
    // A row's one-line text, region 1 named by the region tree.
    static QString lineOf(const AddrBrief& row) { return addrLine(row); }
    bool pick() const { return m_pick; }

    void reload();
    // A tap on a row: pick mode hands it over, else the editor opens.
    void tap(const QString& addrid);
    void edit(const QString& addrid);
    void remove(const QString& addrid);
    void setDefault(const QString& addrid);
    // A drag ended: the row at from is to stand at to (counted without it).
    void reorder(int from, int to);

protected:
    // A shown load error was made in the old language: the list asks again.
    void retranslate() override;

private:
    // known: the ids shown before an address was added; the row the new
    // list holds beyond them becomes the selected one.
    QCoro::Task<> load(std::optional<QSet<QString>> known = std::nullopt);
    QCoro::Task<> editTask(QString addrid);
    QCoro::Task<> removeTask(QString addrid);
    QCoro::Task<> defaultTask(QString addrid);
    QCoro::Task<> sortTask(QStringList ids);
    std::optional<AddrBrief> rowOf(const QString& addrid) const;

    AddressListDeps m_deps;
    bool m_pick;
    Rx<AddressListState> m_state;
    LoadGeneration m_gen;
};

}  // namespace zk
