// The invoice sheet's state: an order's invoice request revealed, and its PDF
// saved, each only after the operator names a reason and through the staff
// step-up. The window is held secure for the sheet's life. The PDF's bytes are
// never kept: they are written without overwriting anything and then
// zero-filled, also when the write fails or the sheet went meanwhile. The
// sheet cannot be closed while the file is written.
#pragma once

#include "features/staff/shop_ops/shop_ops_sheet.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QByteArray>

namespace zk {

class ShopOpsInvoiceController : public ShopOpsSheet {
    Q_OBJECT
public:
    using OnFail = std::function<void(QString key)>;
    struct Calls {
        std::function<QCoro::Task<WriteOutcome<AdminShopInvoiceView>>(QString merchantid, QString orderid,
                                                                      QString reason)>
            view;
        std::function<QCoro::Task<std::optional<QByteArray>>(QString merchantid, QString orderid, QString reason,
                                                             OnFail onFail)>
            pdf;
        // Writes into the downloads folder without overwriting; the path ("" when
        // there is none to tell). Throws when the write fails. None: files cannot
        // be saved here.
        std::function<QCoro::Task<QString>(QByteArray bytes, QString name)> saveFile;
        std::function<qint64()> nowMs;
    };

    ShopOpsInvoiceController(ShopOpsSheetDeps deps, Calls calls, bool hasFile, QString merchantid, QString orderid,
                             QObject* parent = nullptr);
    ~ShopOpsInvoiceController() override;

    static QString failTextKey(const QString& key);

    bool fileBusy() const { return m_fileBusy; }
    bool saving() const { return m_saving; }
    const std::optional<AdminShopInvoiceView>& invoice() const { return m_view; }
    bool canSaveFiles() const { return static_cast<bool>(m_calls.saveFile); }
    // The sheet's flag until a view shows, then the view's (none when masked).
    bool hasFile() const;
    bool canView() const { return !busy() && !m_fileBusy && !forbidden() && !closed(); }

    QCoro::Task<> view();
    QCoro::Task<> savePdf();
    // The sheet's buttons: the call runs on its own.
    void requestView();
    void requestPdf();

private:
    void forget() override { m_view.reset(); }
    bool idle() const override { return !busy() && !m_fileBusy; }
    // Not while the file is written.
    bool closable() const override { return !m_saving; }

    Calls m_calls;
    bool m_hasFile;
    bool m_fileBusy = false;
    bool m_saving = false;
    std::optional<AdminShopInvoiceView> m_view;
};

}  // namespace zk
