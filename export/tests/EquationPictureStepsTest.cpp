// The steps the pages' picture requests share: every answer of the view
// state and of the service ends in exactly one outcome for the export.
#include "export/EquationPage.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Collects what the callbacks deliver, in order of arrival, so a test can count the outcomes as
// well as inspect them.
struct Outcome {
    std::vector<EquationPagePicture> pictures;
    std::vector<std::pair<EquationPictureFailure, QString>> failures;
    std::vector<QByteArray> rendered;
};

// Both callbacks hold a reference to the outcome, which must therefore outlive the request and
// every copy a step makes of it.
EquationPictureRequest requestInto(Outcome &outcome)
{
    EquationPictureRequest request;
    request.done = [&outcome](const EquationPagePicture &picture) { outcome.pictures.push_back(picture); };
    request.failed = [&outcome](EquationPictureFailure failure, const QString &text) {
        outcome.failures.emplace_back(failure, text);
    };
    return request;
}

} // namespace

TEST(EquationPictureSteps, TheServicesAnswerGivesThePictureWithTheRecordOrOneFailure)
{
    struct Case {
        const char *name;
        QByteArray content;
        // The page is destroyed after the callback is built and before it is answered.
        bool pageGone;
        // No value means that done is expected instead of failed.
        std::optional<EquationPictureFailure> failure;
    };
    const Case cases[] = {
        {"a picture for a page that stays", "PNG", false, std::nullopt},
        {"an empty picture", "", false, EquationPictureFailure::EmptyPicture},
        // The empty picture is the failure the user hears of, gone page or not.
        {"an empty picture after the page went", "", true, EquationPictureFailure::EmptyPicture},
        {"a picture after the page went", "PNG", true, EquationPictureFailure::PageGone},
    };
    for (const Case &c : cases) {
        // A plain QObject will do, since the step only watches the page's lifetime; the unique_ptr
        // lets a case end that lifetime early.
        auto page = std::make_unique<QObject>();
        Outcome outcome;
        // Counts the calls to fill, which must not run on a failure.
        int filled = 0;
        const auto answer =
            EquationPictureSteps::onPicture(page.get(), requestInto(outcome), [&filled](EquationPagePicture &picture) {
                ++filled;
                picture.record = "record";
                picture.latex = QStringLiteral("x^2");
            });
        if (c.pageGone)
            page.reset();
        ServiceRenderResult result;
        result.content = c.content;
        // A value beside the content shows that the service's whole result is carried over, not
        // its bytes alone.
        result.baseline = 3;
        answer(result);
        // Stops the test here on a wrong count, because front() on an empty vector below would be
        // undefined.
        ASSERT_EQ(outcome.pictures.size() + outcome.failures.size(), 1u) << c.name;
        if (c.failure) {
            EXPECT_EQ(outcome.failures.front().first, *c.failure) << c.name;
            EXPECT_EQ(filled, 0) << c.name; // a gone page is never read
        } else {
            const EquationPagePicture &picture = outcome.pictures.front();
            EXPECT_EQ(picture.result.content, c.content) << c.name;
            EXPECT_EQ(picture.result.baseline, 3) << c.name;
            EXPECT_EQ(picture.record, QByteArray("record")) << c.name;
            EXPECT_EQ(picture.latex, QStringLiteral("x^2")) << c.name;
        }
    }
}

TEST(EquationPictureSteps, AViewStateReachesTheServiceOnlyWhenThereIsOneAndThePageStays)
{
    // Here rendered tells whether the bytes must reach the render callback; if not, one
    // EmptyViewState failure is expected.
    struct Case {
        const char *name;
        QByteArray viewState;
        bool pageGone;
        bool rendered;
    };
    // An empty view state and a vanished page share one failure, unlike in onPicture, which tells
    // the two apart.
    const Case cases[] = {
        {"a view state", "state", false, true},
        {"an empty view state", "", false, false},
        {"a view state after the page went", "state", true, false},
    };
    for (const Case &c : cases) {
        auto page = std::make_unique<QObject>();
        Outcome outcome;
        const auto onViewState =
            EquationPictureSteps::onViewState(page.get(), requestInto(outcome), [&outcome](const QByteArray &bytes) {
                // Stands in for the service request and answers nothing, so a successful hand-over
                // leaves the failures empty.
                outcome.rendered.push_back(bytes);
            });
        if (c.pageGone)
            page.reset();
        onViewState(c.viewState);
        if (c.rendered) {
            // Comparing whole vectors checks both that render ran once and that the bytes arrived
            // unchanged.
            EXPECT_EQ(outcome.rendered, std::vector<QByteArray>{c.viewState}) << c.name;
            EXPECT_TRUE(outcome.failures.empty()) << c.name;
        } else {
            EXPECT_TRUE(outcome.rendered.empty()) << c.name;
            ASSERT_EQ(outcome.failures.size(), 1u) << c.name;
            EXPECT_EQ(outcome.failures.front().first, EquationPictureFailure::EmptyViewState) << c.name;
        }
    }

    // A page that cannot make its view state, and a failing service with its text.
    Outcome outcome;
    // The trailing call runs the returned callback at once. Both steps write into the same
    // outcome, so the order of these two lines fixes the indexes checked below.
    EquationPictureSteps::onViewStateFailed(requestInto(outcome))();
    EquationPictureSteps::onServiceFailed(requestInto(outcome))(QStringLiteral("Render"), QStringLiteral("busy"));
    // Guards the indexing that follows.
    ASSERT_EQ(outcome.failures.size(), 2u);
    EXPECT_EQ(outcome.failures[0].first, EquationPictureFailure::ViewStateFailed);
    // Only "busy" is expected: the title "Render" does not reach the request's failed callback.
    EXPECT_EQ(outcome.failures[1], std::make_pair(EquationPictureFailure::ServiceFailed, QStringLiteral("busy")));
}
