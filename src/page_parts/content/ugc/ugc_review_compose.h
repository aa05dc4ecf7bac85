// Reviewing several targets at once (the products of an order and the store
// that sold them): the areas of every target tell whether reviewing is open
// and with which limits, each open card collects stars, dimension scores,
// text, tags and media, and every pending card goes in one batch. Saved cards
// stay saved; a failed card keeps its input and its failure's key, and the
// next send carries only the cards still pending. Whatever ends a load or a
// send, the page is not busy after it, so its back guard never holds it for
// good.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_batch.h"
#include "services/content/ugc/ugc_post_actions.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class UgcFailure;
class UgcMediaDraft;
class UgcRepository;

// One target to review, as the caller builds it.
struct UgcComposeItem {
    int type = 0;  // 19 product, 17 store
    QString target;
    QString sourceSub;  // the part of the source this review is about; "" for none
    QString title;
    QString subtitle;  // "" hides the line
    // The target's picture (48 × 48); none: an empty square.
    std::function<QWidget*(QWidget* parent)> leading;
};

struct UgcReviewComposeDeps {
    UgcRepository* repo = nullptr;
    // The media draft of an open item: caps gives the item's limits, changed runs on every change; none: no media.
    std::function<std::unique_ptr<UgcMediaDraft>(std::function<UgcCaps()> caps, std::function<void()> changed)>
        makeMedia;
    // Toasts: a failure's translated text, a success's, and a silent call's failure.
    std::function<void(const QString&)> fail;
    std::function<void(const QString&)> done;
    std::function<void(const UgcFailure&)> toastFailure;
    std::function<void(UgcHaptic)> haptic;
    // The leave question; true to leave.
    std::function<QCoro::Task<bool>()> confirmLeave;
    // Closes the page with its answer (true: something was saved).
    std::function<void(bool)> close;
};

class UgcReviewComposeFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int kTextMaxDefault = 500;
    static inline const QString kKind = QStringLiteral("review");

    struct Item {
        UgcComposeItem item;
        std::optional<UgcAreaData> area;
        int stars = 0;
        QMap<QString, int> dims;
        QString text;
        QStringList tags;
        std::shared_ptr<UgcMediaDraft> media;
        QString postid;
        QString error;
        bool already = false;

        bool open() const;
        UgcCaps caps() const;
        int minChars() const;
        int chars() const;
        bool textOk() const { return chars() >= minChars(); }
        int textMax() const;
        bool complete() const;
        bool saved() const { return !postid.isEmpty() || already; }
        bool dirty() const;
        // The card's key: "ugc-compose-" type "-" target "-" source sub.
        QString key() const;
    };

    UgcReviewComposeFlow(QList<UgcComposeItem> items, QString sourceRef, UgcReviewComposeDeps deps,
                         QObject* parent = nullptr);
    ~UgcReviewComposeFlow() override;

    const QList<Item>& items() const { return m_items; }
    const QString& sourceRef() const { return m_sourceRef; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool submitting() const { return m_submitting; }
    bool anon() const { return m_anon; }

    QList<int> openItems() const;
    QList<int> pending() const;
    bool ready() const;
    bool anySaved() const;
    bool dirty() const;
    bool anonAllowed() const;
    QString anonHint() const;
    // The back gesture may close the page without asking.
    bool mayPop() const { return !m_submitting && !dirty() && !anySaved(); }

    void setStars(int i, int stars);
    void setDim(int i, const QString& key, int score);
    void setText(int i, const QString& text);
    void setTags(int i, const QStringList& tags);
    void setAnon(bool on);

    // The areas of every target, one type after the other.
    QCoro::Task<> load();
    // The batch of every pending card; nothing unless ready and idle.
    QCoro::Task<> submit();
    // The batch items submit sends now, in batch order.
    QList<UgcBatchItem> batchItems() const;
    // A close request: nothing while sending, asks first when input would be lost, else closes.
    QCoro::Task<> back();
    // The same, started for a view's tap and left to run.
    void start();
    void requestSubmit();
    void requestBack();

Q_SIGNALS:
    void changed();

private:
    void redraw() { Q_EMIT changed(); }
    void toastFail(const QString& key);

    QList<Item> m_items;
    QString m_sourceRef;
    UgcReviewComposeDeps m_deps;
    bool m_loading = true;
    bool m_failed = false;
    bool m_submitting = false;
    bool m_anon = false;
    bool m_leaving = false;
};

}  // namespace zk
