// A project row's geometry: what a click hits is what is drawn there, in each state of the row.
#include "hours/core/RowGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const RowImages kImages{140, 42, 60, 16}; // the timer box and its buttons

// The middle of an icon drawn with its top-left corner at `at`.
RowPoint middle(RowPoint at) {
    return {at.x + RowGeometry::kIconSize / 2, at.y + RowGeometry::kIconSize / 2};
}

TEST(RowGeometry, ClicksHitWhatIsDrawnThere) {
    struct Case {
        const char* what;
        RowState state;
        bool timer;
        RowPoint (*point)(const RowGeometry&);
        RowHit part;
    };
    const Case cases[] = {
        {"edit icon", RowState::Summary, false,
         [](const RowGeometry& g) { return middle(g.editIcon()); }, RowHit::EditIcon},
        {"edit icon above the editor", RowState::Editing, false,
         [](const RowGeometry& g) { return middle(g.editIcon()); }, RowHit::EditIcon},
        {"clock", RowState::Summary, false,
         [](const RowGeometry& g) { return middle(g.clockIcon()); }, RowHit::Clock},
        {"clock above the editor", RowState::Editing, false,
         [](const RowGeometry& g) { return middle(g.clockIcon()); }, RowHit::Clock},
        {"timer add", RowState::Summary, true,
         [](const RowGeometry& g) {
             const RowRect box = g.timerBox(kImages);
             return RowPoint{box.x + 58 + 30, box.y + 4 + 8};
         },
         RowHit::TimerAdd},
        {"timer cancel", RowState::Editing, true,
         [](const RowGeometry& g) {
             const RowRect box = g.timerBox(kImages);
             return RowPoint{box.x + 58 + 30, box.y + 21 + 8};
         },
         RowHit::TimerCancel},
        {"the timer box's time", RowState::Summary, true,
         [](const RowGeometry& g) {
             const RowRect box = g.timerBox(kImages);
             return RowPoint{box.x + 5, box.y + 15};
         },
         RowHit::TimerBox},
        {"where the box is when no timer runs", RowState::Summary, false,
         [](const RowGeometry& g) {
             const RowRect box = g.timerBox(kImages);
             return RowPoint{box.x + 5, box.y + 15};
         },
         RowHit::Body},
        {"the path", RowState::Summary, false, [](const RowGeometry& g) { return g.pathText(1); },
         RowHit::Body},
        {"inside the editor", RowState::Editing, false,
         [](const RowGeometry& g) {
             return RowPoint{100, g.editorTop() + 30};
         },
         RowHit::Editor},
        {"a collapsed row's right end", RowState::Collapsed, true,
         [](const RowGeometry& g) {
             return RowPoint{g.collapsedDayText().x + 40, g.toggle().y};
         },
         RowHit::Body},
    };
    for (const Case& c : cases) {
        const int height = c.state == RowState::Collapsed ? 27
                           : c.state == RowState::Editing ? 80 + 125
                                                          : 80;
        const RowGeometry g(300, height, 460, c.state, 120);
        const RowPoint at = c.point(g);
        EXPECT_EQ(g.hit(at.x, at.y, c.timer, kImages, 5, 455), c.part) << c.what;
    }
}

TEST(RowGeometry, EditorAndWidgetsFollowTheState) {
    const RowGeometry summary(100, 80, 460, RowState::Summary, 120);
    const RowGeometry editing(100, 80 + 125, 460, RowState::Editing, 120);
    const RowGeometry collapsed(100, 27, 460, RowState::Collapsed, 120);
    // The icon line sits at the same place in the row above an editor as without it.
    EXPECT_EQ(summary.iconLine() - 100, editing.iconLine() - 100);
    EXPECT_EQ(editing.editorTop() + 120 + 5, 100 + 80 + 125);
    EXPECT_EQ(summary.dayField().y, editing.dayField().y);
    EXPECT_EQ(collapsed.dayField().x, 460 - 50);
    EXPECT_EQ(summary.toggle().x, 460 - 20);
    // The day field lies left of the edit icon and right of the clock.
    EXPECT_GT(summary.dayField().x, summary.clockIcon().x + RowGeometry::kIconSize);
    EXPECT_LT(summary.dayField().x + 45, summary.editIcon().x);
    EXPECT_LT(summary.timerBox(kImages).x + kImages.boxWidth, summary.clockIcon().x);
}

} // namespace

// The mark of a row (input back from an earlier run, a conflict) lies in the room the path's
// first line leaves free, left of the toggle, whatever the width of the list and of its text.
TEST(RowGeometry, TheMarkKeepsClearOfThePathAndTheToggle) {
    for (const int width : {380, 482, 900}) {
        for (const int text : {0, 40, 78, 300}) {
            for (const RowState state : {RowState::Summary, RowState::Editing}) {
                const RowGeometry at(100, 60, width, state, 40);
                const RowRect mark = at.mark(text);
                SCOPED_TRACE(testing::Message() << width << " " << text);
                EXPECT_GE(mark.x, at.pathText(0).x + at.pathTextWidth(0));
                EXPECT_LE(mark.x + mark.width, at.toggle().x);
                EXPECT_EQ(mark.width, std::min(text + 8, RowGeometry::kMarkWidth));
                EXPECT_GE(mark.y, at.frame().y + 2); // below the line shared with the row above
            }
            // A collapsed row's one line: the path gives way to the mark, which ends before the
            // day text.
            const RowGeometry collapsed(100, 27, width, RowState::Collapsed, 0);
            const RowRect mark = collapsed.mark(text);
            SCOPED_TRACE(testing::Message() << "collapsed " << width << " " << text);
            EXPECT_LT(collapsed.collapsedPath().x + collapsed.collapsedPathWidth(true, mark),
                      mark.x);
            EXPECT_LE(collapsed.collapsedPathWidth(true, mark), collapsed.collapsedPathWidth(true));
            EXPECT_LT(mark.x + mark.width, collapsed.collapsedDayText().x);
            EXPECT_EQ(mark.y, collapsed.collapsedPath().y);
            EXPECT_GE(mark.y, collapsed.frame().y + 2);
            EXPECT_LE(mark.y + mark.height, collapsed.frame().y + collapsed.frame().height);
        }
    }
}
