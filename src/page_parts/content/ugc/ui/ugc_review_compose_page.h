// The page that reviews several targets at once: one card per target with
// its stars, dimension scores, text, tags and media, an anonymous switch when
// a target offers it, and one submit for every pending card. A saved card
// turns into a notice; a failed one keeps its input and shows why.
//
// Object names: "ugc_review_compose", "ugc_compose_loading",
// "ugc_compose_failed", "ugc_compose_anon", "ugc_compose_submit",
// "ugc_compose_back"; per card its key ("ugc-compose-" type "-" target "-"
// source sub), "ugc-compose-stars-", "ugc-compose-text-",
// "ugc-compose-error-", "ugc-compose-saved-" and "ugc-compose-media-"
// followed by the target, "ugc-compose-dim-" key "-" target.
#pragma once

#include "core/clock.h"
#include "page_parts/content/ugc/ugc_review_compose.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppInlineSpinner;
class AppSwitch;

struct UgcReviewComposePageDeps {
    UgcRepository* repo = nullptr;
    // The media draft of an open card; none: no media.
    std::function<std::unique_ptr<UgcMediaDraft>(std::function<UgcCaps()> caps, std::function<void()> changed)>
        makeMedia;
    TimeSource time;
    // Closes the page with its answer; set by open.
    std::function<void(bool)> close;
};

class UgcReviewComposePage : public QWidget {
    Q_OBJECT
public:
    UgcReviewComposePage(QList<UgcComposeItem> items, QString sourceRef, UgcReviewComposePageDeps deps,
                         QWidget* parent = nullptr);
    ~UgcReviewComposePage() override;

    // Pushes the page over the context's navigator; true when at least one review was saved.
    static QCoro::Task<bool> open(QWidget* context, QList<UgcComposeItem> items, QString sourceRef,
                                  UgcReviewComposePageDeps deps);

    UgcReviewComposeFlow& flow() const { return *m_flow; }
    // The back request (the bar's button, Escape and the back keys).
    void back();
    void submit();

private:
    struct Card;
    void sync();
    void buildCards();
    QWidget* makeCard(int index, Card& card);
    void syncCard(int index, Card& card);

    UgcReviewComposePageDeps m_deps;
    UgcReviewComposeFlow* m_flow = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_form = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_anonRow = nullptr;
    AppSwitch* m_anon = nullptr;
    QWidget* m_anonHint = nullptr;
    QPushButton* m_submit = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QToolButton* m_backButton = nullptr;
    QList<Card*> m_cardState;
    bool m_built = false;
};

}  // namespace zk
