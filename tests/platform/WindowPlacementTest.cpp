// Where the module's windows and messages open: over the shown window that
// owns them, or over the screen when none is shown.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

namespace {

// Opens dialogs and message boxes over different kinds of owner and measures where they land.
// OwnerWindow prepares one owner and works out the rectangle to be centred over; the test then
// opens its window with that parent and passes the resulting frame to expectPlaced. The
// parameterised tests run once for each Owner value. A last test checks directly how the shown
// owner is found. Frames are read after the window is exposed, since its final position is not
// known earlier.
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Goes through QRectF because QRect::center() rounds to whole pixels.
QPointF middle(const QRect& r)
{
    return QRectF(r).center();
}

enum class Owner { None, Hidden, Shown, ShownAtTheEdge };

const char* ownerName(Owner owner)
{
    switch (owner) {
    case Owner::None: return "no owner";
    case Owner::Hidden: return "hidden owner at the corner";
    case Owner::Shown: return "shown owner";
    case Owner::ShownAtTheEdge: return "shown owner at the screen's edge";
    }
    // Reached just for a value outside the enum.
    return "";
}

// The owner of a case, and the rectangle the window must be centred over.
struct OwnerWindow {
    explicit OwnerWindow(Owner kind)
    {
        const QRect area = workArea();
        switch (kind) {
        case Owner::None:
            expectedOver = area;
            return;
        case Owner::Hidden:
            // The module's hidden application window: never shown.
            window.setGeometry(0, 0, 640, 480);
            // The parent is set although it is not shown, so placement must pass over it and use
            // the work area.
            parent = &window;
            expectedOver = area;
            return;
        case Owner::Shown:
            // Leaves room for a 300x200 dialog: the centre lies 290 pixels from the area's left
            // edge, so the dialog would start at 140.
            window.setGeometry(area.left() + 40, area.top() + 60, 500, 400);
            break;
        case Owner::ShownAtTheEdge:
            // Too close to the corner for a 300x200 dialog: centred, it would start at 100 - 150 =
            // -50 across and 75 - 100 = -25 down, outside the work area.
            window.setGeometry(area.left(), area.top(), 200, 150);
            break;
        }
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        parent = &window;
        // Read after exposure so that it includes any frame the window manager has added.
        expectedOver = window.frameGeometry();
    }
    QWidget window;
    QWidget* parent = nullptr;
    QRect expectedOver;
};

// Centred over `over`, or, when it does not fit there, inside the work area.
void expectPlaced(const QRect& placed, const QRect& over)
{
    const QRect area = workArea();
    // A rectangle equals its intersection with the area just when it lies wholly inside it.
    // Centring is therefore demanded only where the centred window would fit.
    if (QRect(over.center() - QPoint(placed.width() / 2, placed.height() / 2), placed.size()).intersected(area)
        == QRect(over.center() - QPoint(placed.width() / 2, placed.height() / 2), placed.size())) {
        // The tolerance absorbs rounding to whole pixels when sizes are halved.
        EXPECT_NEAR(middle(placed).x(), middle(over).x(), 3.0);
        EXPECT_NEAR(middle(placed).y(), middle(over).y(), 3.0);
    }
    // Holds in both cases: a window that could not be centred must still have been moved fully
    // into the work area.
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
}

class Placement : public ::testing::TestWithParam<Owner> {};

TEST_P(Placement, AWindowOpensCentredOverItsShownOwnerOrTheScreen)
{
    OwnerWindow owner(GetParam());
    // Declared after owner so that it is destroyed first. A parent widget deletes the children it
    // still has, which must not happen to an object on the stack.
    QDialog window(owner.parent);
    // The size is fixed before centring, because the position is worked out from it.
    window.resize(300, 200);
    platform::centreOverOwner(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    expectPlaced(window.frameGeometry(), owner.expectedOver);
}

TEST_P(Placement, AMessageOpensCentredOverItsShownOwnerOrTheScreen)
{
    OwnerWindow owner(GetParam());
    QRect placed;
    // messageBox blocks until it is answered, so the measuring has to be queued beforehand and
    // runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        (void)QTest::qWaitForWindowExposed(box);
        placed = box->frameGeometry();
        // Ends the modal loop and lets messageBox return; the frame must be read before this.
        box->button(QMessageBox::Ok)->click();
    });
    platform::messageBox(QStringLiteral("Não existem dados a serem exibidos para a data informada."),
                         QStringLiteral("Aviso"), platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                         owner.parent);
    // The rectangle stays invalid if the timer found no box.
    ASSERT_TRUE(placed.isValid());
    expectPlaced(placed, owner.expectedOver);
}

INSTANTIATE_TEST_SUITE_P(Owners, Placement,
                         ::testing::Values(Owner::None, Owner::Hidden, Owner::Shown, Owner::ShownAtTheEdge),
                         [](const auto& info) {
                             // Test names may hold just letters, digits and underscores, so "shown
                             // owner" becomes "shown_owner".
                             std::string name = ownerName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Placement, TheShownOwnerIsTheNearestShownWindowUpTheOwners)
{
    QWidget top;
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    QDialog hiddenForm(&top); // a form that is never shown
    QWidget* field = new QWidget(&hiddenForm);
    // The search starts at the field, passes the hidden form and stops at top, the first shown
    // window.
    EXPECT_EQ(platform::shownOwnerWindow(field), &top);
    EXPECT_EQ(platform::shownOwnerWindow(&top), &top);
    EXPECT_EQ(platform::shownOwnerWindow(nullptr), nullptr);
    top.hide();
    // With top hidden as well, no window on the way up is shown and the result is null.
    EXPECT_EQ(platform::shownOwnerWindow(field), nullptr);
}

} // namespace
