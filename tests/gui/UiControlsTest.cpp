// Button, Checkbox and Textbox driven with real mouse clicks and typed keys: which listener
// hears what, and the hint text of a field following the keyboard focus.

#include "harness/GuiHarness.h"
#include "l10n/Translations.h"
#include "ui/BasePanel.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/frame.h>

#include <string>
#include <vector>

using gui::Rgb;

namespace {

// One recorded listener call. Equality compares both the name and the id, so comparing whole
// vectors checks the order, the kind and the id of every call.
struct Call {
    std::string operation;
    int id;
    bool operator==(const Call& other) const {
        return operation == other.operation && id == other.id;
    }
};

// Lets gtest print a Call in failure messages, for example as buttonClicked(10001).
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.operation << "(" << call.id << ")";
}

// Stands in as the owner of every control. Each callback appends to calls in the order it arrives,
// and the tests compare that list against exact sequences.
class RecordingPanel : public BasePanel {
public:
    RecordingPanel(wxWindow* parent, int w, int h) : BasePanel(parent, w, h) {}
    void buttonClicked(int id) override { calls.push_back({"buttonClicked", id}); }
    void checkboxClicked(int id) override { calls.push_back({"checkboxClicked", id}); }
    void refreshRequested(int id) override { calls.push_back({"refreshRequested", id}); }
    void enterPressed(int id) override { calls.push_back({"enterPressed", id}); }
    void textFocusLost(int id) override { calls.push_back({"textFocusLost", id}); }
    // Clears the panel to white, so the only dark pixels near a field come from its own text.
    void draw(wxDC& dc) override {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    std::vector<Call> calls;
};

// A listener separate from the parent panel. It shows that a Button given its own listener reports
// there and not to the panel. Only buttonClicked is recorded.
class RecordingListener : public Base {
public:
    void buttonClicked(int id) override { calls.push_back({"buttonClicked", id}); }
    std::vector<Call> calls;
};

// A shown frame with a recording panel, torn down after each test.
class ControlsTest : public ::testing::Test {
protected:
    // Runs once for the suite. texts_ is static and outlives repeated runs, so the language list
    // is loaded only while it is still empty, while English is selected every time.
    static void SetUpTestSuite() {
        // As start-up does, from the repository's language files.
        if (texts_.languages().empty()) {
            texts_.loadLanguageList(kLanguageListPath);
        }
        texts_.selectLanguage("en");
    }
    // The hint is read per test. A translation that begins with "$(" stops the test at once,
    // because every hint comparison below would be meaningless.
    void SetUp() override {
        searchHint_ = wxString::FromUTF8(texts_.translate("search_lc"));
        ASSERT_FALSE(searchHint_.StartsWith("$(")) << "no English texts";
        // The frame stays hidden until show(), so tests can create and place controls first. The
        // first test never shows it at all.
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(420, 300));
        panel_ = new RecordingPanel(frame_, 420, 300);
        // A native field created first: it takes the focus the toolkit hands out when the
        // window is activated, and tests click it to move the focus away from their fields.
        parking_ = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(300, 260), wxSize(100, 28));
    }
    // Shows the window with the focus in the parking field and no calls recorded yet.
    void show() {
        // Clicking the parking field and waiting for its focus gives every test the same known
        // starting focus. settle() lets pending events finish, so that clearing calls also drops
        // anything the start-up produced.
        gui::showAt(frame_, wxPoint(40, 40));
        gui::clickOn(parking_);
        ASSERT_TRUE(gui::waitForFocus(parking_));
        gui::settle();
        panel_->calls.clear();
    }
    // Destroying the frame also destroys the panel and every control created with it as parent,
    // which is why the tests create controls with new and never delete them.
    void TearDown() override { gui::destroyAndWait(frame_); }

    // Places a control the way an owner does after creating it.
    template <class Control> Control* place(Control* control, int x, int y, int w, int h) {
        // Moves and resizes in one call. Unplaced controls sit at (-200, -200) with size 16x16, as
        // the first test expects.
        control->SetSize(x, y, w, h);
        return control;
    }

    // Counts recorded calls with the given name, adding 1 for each match. The Enter test waits on
    // this count while calls keeps accumulating.
    size_t count(const std::string& operation) const {
        size_t n = 0;
        for (const Call& call : panel_->calls) {
            n += call.operation == operation;
        }
        return n;
    }

    wxFrame* frame_ = nullptr;
    RecordingPanel* panel_ = nullptr;
    // A plain toolkit field used only as a focus target, so that leaving a Textbox has somewhere
    // to go.
    wxTextCtrl* parking_ = nullptr;
    // Shared by all tests and filled once in SetUpTestSuite.
    static inline Translations texts_;
    wxString searchHint_; // "search projects..."
};

// Darkest grey level inside a text field: tells grey text (about 128) from black (near 0).
int darkestLevel(const wxWindow* field) {
    // The 4-pixel margin on each side skips the field's border. Each pixel counts by its brightest
    // channel, so grey (128,128,128) gives 128, black gives 0 and pure red (255,0,0) gives 255,
    // which never counts as dark.
    wxImage shown = gui::grabClientArea(field);
    int darkest = 255;
    const int h = shown.GetHeight();
    const int w = shown.GetWidth();
    for (int y = 4; y < h - 4; ++y) {
        for (int x = 4; x < w - 4; ++x) {
            const Rgb p = gui::pixelAt(shown, x, y);
            darkest = std::min(darkest, std::max({p.r, p.g, p.b}));
        }
    }
    return darkest;
}
// The range 100 to 160 brackets the 128 grey of the hint. An empty white field (255) fails this
// and showsBlackText both, as does any level from 60 to 99.
bool showsGreyText(const wxWindow* field) {
    const int level = darkestLevel(field);
    return level >= 100 && level <= 160;
}
bool showsBlackText(const wxWindow* field) {
    return darkestLevel(field) < 60;
}

// No control is placed, so every one must still show where its constructor put it.
TEST_F(ControlsTest, EveryControlStartsOutsideTheVisibleArea) {
    std::vector<std::pair<std::string, wxControl*>> controls = {
        {"button", new Button(panel_, 10001)},
        {"checkbox", new Checkbox(panel_)},
        {"plain", Textbox::plain(panel_)},
        {"search", Textbox::search(panel_, texts_)},
        {"password", Textbox::password(panel_)},
        {"quiet", Textbox::quiet(panel_)},
        {"with hint", Textbox::withHint("0.00", panel_)},
        {"multi-line", Textbox::multiLine(panel_)},
    };
    for (auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control->GetPosition(), wxPoint(-200, -200));
        EXPECT_EQ(control->GetParent(), panel_);
        // The checkbox is left out of the size check. The search field is left out of the label
        // check because it starts out filled with its hint.
        if (name != "checkbox") {
            EXPECT_EQ(control->GetSize(), wxSize(16, 16));
        }
        if (name != "search") {
            EXPECT_EQ(control->GetLabel(), "");
        }
    }
}

// Only search, quiet and the hinted field use hint mode, and only the search field starts with its
// hint as its value. The hinted field stays empty until its caller sets a value. textWithoutHint
// is empty in every case, for the search field because its value equals its hint.
TEST_F(ControlsTest, TextboxVariants) {
    struct Case {
        const char* name;
        Textbox* box;
        bool password;
        bool multiLine;
        Base* listener;
        bool hintMode;
        wxString hint;
        wxString value;
    };
    const std::vector<Case> cases = {
        {"plain", Textbox::plain(panel_), false, false, panel_, false, "", ""},
        {"search", Textbox::search(panel_, texts_), false, false, panel_, true, searchHint_,
         searchHint_},
        {"password", Textbox::password(panel_), true, false, panel_, false, "", ""},
        {"quiet", Textbox::quiet(panel_), false, false, nullptr, true, "", ""},
        {"with hint", Textbox::withHint("0.00", panel_), false, false, nullptr, true, "0.00", ""},
        {"multi-line", Textbox::multiLine(panel_), false, true, nullptr, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box->HasFlag(wxTE_PASSWORD), c.password);
        EXPECT_EQ(c.box->IsMultiLine(), c.multiLine);
        EXPECT_EQ(c.box->listener(), c.listener);
        EXPECT_EQ(c.box->hintMode(), c.hintMode);
        EXPECT_EQ(c.box->hint(), c.hint);
        EXPECT_EQ(c.box->GetValue(), c.value);
        EXPECT_EQ(c.box->textWithoutHint(), "");
    }
    // cases[1] is the search field, and its hint is drawn in 128 grey.
    EXPECT_EQ(gui::rgbOf(cases[1].box->GetForegroundColour()), (Rgb{128, 128, 128}));

    // A long hint shown by its caller still reads as empty; one character less does not.
    const wxString longHint(wxUniChar('h'), 3000);
    Textbox* described = Textbox::withHint(longHint, panel_);
    described->SetValue(longHint);
    EXPECT_EQ(described->textWithoutHint(), "");
    described->SetValue(longHint.Left(2999));
    EXPECT_EQ(described->textWithoutHint(), longHint.Left(2999));
}

TEST_F(ControlsTest, SearchFieldHintFollowsTheFocus) {
    Textbox* search = place(Textbox::search(panel_, texts_), 20, 20, 245, 20);
    show();

    // The field paints asynchronously, so the pixels are polled until the grey text appears.
    ASSERT_TRUE(gui::waitFor("the grey hint", [&] { return showsGreyText(search); }));
    EXPECT_EQ(search->GetValue(), searchHint_);
    EXPECT_EQ(search->textWithoutHint(), "");
    gui::saveScreenshot("ui_search_hint_grey", frame_);

    // Taking the focus removes the hint and switches the text colour to black.
    gui::clickOn(search);
    ASSERT_TRUE(gui::waitForFocus(search));
    EXPECT_EQ(search->GetValue(), "");
    EXPECT_EQ(gui::rgbOf(search->GetForegroundColour()), (Rgb{0, 0, 0}));

    gui::typeText(search, "Projects");
    ASSERT_TRUE(gui::waitFor("the typed text", [&] { return search->GetValue() == "Projects"; }));
    ASSERT_TRUE(gui::waitFor("black typed text", [&] { return showsBlackText(search); }));
    gui::saveScreenshot("ui_search_typed_black", frame_);
    EXPECT_EQ(search->textWithoutHint(), "Projects");

    // Leaving with text keeps it and reports the focus loss with the toolkit id.
    gui::clickOn(parking_);
    ASSERT_TRUE(gui::waitForFocus(parking_));
    EXPECT_EQ(search->GetValue(), "Projects");
    // Exactly one call. Typing recorded nothing, and the id is the field's own toolkit id.
    EXPECT_EQ(panel_->calls, (std::vector<Call>{{"textFocusLost", search->GetId()}}));

    // Emptied and left: the grey hint comes back.
    gui::clickOn(search);
    ASSERT_TRUE(gui::waitForFocus(search));
    // Selecting everything first lets a single Backspace empty the field.
    search->SelectAll();
    gui::pressKey(search, WXK_BACK);
    ASSERT_TRUE(gui::waitFor("the emptied field", [&] { return search->GetValue().empty(); }));
    // Cleared so that only the focus loss below is checked, and not the one from the earlier
    // leave.
    panel_->calls.clear();
    gui::clickOn(parking_);
    ASSERT_TRUE(gui::waitForFocus(parking_));
    // Leaving an empty field puts the hint back as its value, in 128 grey.
    EXPECT_EQ(search->GetValue(), searchHint_);
    EXPECT_EQ(search->textWithoutHint(), "");
    EXPECT_EQ(gui::rgbOf(search->GetForegroundColour()), (Rgb{128, 128, 128}));
    ASSERT_TRUE(gui::waitFor("the grey hint again", [&] { return showsGreyText(search); }));
    EXPECT_EQ(panel_->calls, (std::vector<Call>{{"textFocusLost", search->GetId()}}));
    gui::saveScreenshot("ui_search_hint_back", frame_);
}

TEST_F(ControlsTest, UserTypingTheHintItselfReadsAsEmpty) {
    Textbox* search = place(Textbox::search(panel_, texts_), 20, 20, 245, 28);
    show();

    gui::clickOn(search);
    ASSERT_TRUE(gui::waitForFocus(search));
    // The hint text is typed character by character, so its value matches the hint exactly while
    // having come from the keyboard.
    gui::typeText(search, searchHint_.utf8_str());
    ASSERT_TRUE(gui::waitFor("the typed hint", [&] { return search->GetValue() == searchHint_; }));
    gui::clickOn(parking_);
    ASSERT_TRUE(gui::waitForFocus(parking_));

    // Emptiness is decided by comparing the text with the hint, while the colour depends on
    // whether the text was typed.
    EXPECT_EQ(search->textWithoutHint(), ""); // indistinguishable from the hint
    // But it was typed, so it stays black.
    EXPECT_TRUE(gui::waitFor("the typed hint in black", [&] { return showsBlackText(search); }));

    gui::clickOn(search);
    ASSERT_TRUE(gui::waitForFocus(search));
    EXPECT_EQ(search->GetValue(), ""); // the next focus empties it like a hint
}

// In this field the hint "0.00" appears without turning grey. The colour read before showing must
// stay the same through every focus change.
TEST_F(ControlsTest, ZeroHoursHintKeepsTheTextColour) {
    Textbox* day = place(Textbox::withHint("0.00", panel_), 20, 20, 45, 20);
    const Rgb before = gui::rgbOf(day->GetForegroundColour());
    EXPECT_EQ(day->GetValue(), ""); // the caller sets value and colour
    show();

    gui::clickOn(day);
    ASSERT_TRUE(gui::waitForFocus(day));
    gui::clickOn(parking_);
    ASSERT_TRUE(gui::waitForFocus(parking_));
    // Leaving the empty field fills in "0.00", yet textWithoutHint still reads it as empty.
    EXPECT_EQ(day->GetValue(), "0.00");
    EXPECT_EQ(day->textWithoutHint(), "");
    EXPECT_EQ(gui::rgbOf(day->GetForegroundColour()), before);
    ASSERT_TRUE(gui::waitFor("0.00 in the normal colour", [&] { return showsBlackText(day); }));
    gui::saveScreenshot("ui_zero_hours_hint", frame_);

    gui::clickOn(day);
    ASSERT_TRUE(gui::waitForFocus(day));
    EXPECT_EQ(day->GetValue(), "");
    EXPECT_EQ(gui::rgbOf(day->GetForegroundColour()), before);
}

// The plain and password fields report to the panel, while the quiet field has none. The calls
// list in the order the fields lost focus.
TEST_F(ControlsTest, FocusLossIsReportedForEveryListeningField) {
    Textbox* plainBox = place(Textbox::plain(panel_), 20, 20, 200, 20);
    Textbox* passwordBox = place(Textbox::password(panel_), 20, 60, 200, 20);
    Textbox* quietBox = place(Textbox::quiet(panel_), 20, 100, 200, 20);
    show();

    gui::clickOn(plainBox);
    ASSERT_TRUE(gui::waitForFocus(plainBox));
    gui::typeText(plainBox, "srv");
    gui::clickOn(passwordBox);
    ASSERT_TRUE(gui::waitForFocus(passwordBox));
    gui::typeText(passwordBox, "secret");
    gui::clickOn(quietBox);
    ASSERT_TRUE(gui::waitForFocus(quietBox));
    gui::saveScreenshot("ui_plain_password_quiet", frame_);

    // Typed text stays in both fields after the focus moves on, and the typing itself recorded no
    // calls.
    EXPECT_EQ(plainBox->GetValue(), "srv");
    EXPECT_EQ(passwordBox->GetValue(), "secret");
    // The quiet field has no listener: only the first two leave a trace.
    EXPECT_EQ(panel_->calls, (std::vector<Call>{{"textFocusLost", plainBox->GetId()},
                                                {"textFocusLost", passwordBox->GetId()}}));
}

// Calls are never cleared between the single-line fields, so each step waits for the running Enter
// count (1, 2, 3) and checks only the last call. Clicking the next field also records a focus
// loss.
TEST_F(ControlsTest, EnterReachesTheListenerWithTheToolkitId) {
    Textbox* plainBox = place(Textbox::plain(panel_), 20, 20, 200, 28);
    Textbox* search = place(Textbox::search(panel_, texts_), 20, 60, 200, 28);
    Textbox* notes = place(Textbox::multiLine(panel_), 20, 100, 200, 80);
    Textbox* secret = place(Textbox::password(panel_), 20, 200, 200, 28);
    show();

    gui::clickOn(plainBox);
    ASSERT_TRUE(gui::waitForFocus(plainBox));
    gui::pressKey(plainBox, WXK_RETURN);
    ASSERT_TRUE(gui::waitFor("enterPressed", [&] { return count("enterPressed") == 1; }));
    EXPECT_EQ(panel_->calls.back(), (Call{"enterPressed", plainBox->GetId()}));
    // A negative id is one the toolkit assigned automatically for wxID_ANY.
    EXPECT_LT(plainBox->GetId(), 0); // an id the toolkit chose, not the owner

    gui::clickOn(search);
    ASSERT_TRUE(gui::waitForFocus(search));
    gui::typeText(search, "abc");
    gui::pressKey(search, WXK_RETURN);
    ASSERT_TRUE(gui::waitFor("enterPressed", [&] { return count("enterPressed") == 2; }));
    EXPECT_EQ(panel_->calls.back(), (Call{"enterPressed", search->GetId()}));
    EXPECT_EQ(search->textWithoutHint(), "abc");

    // A login form submits from its password field.
    gui::clickOn(secret);
    ASSERT_TRUE(gui::waitForFocus(secret));
    gui::typeText(secret, "pw");
    gui::pressKey(secret, WXK_RETURN);
    ASSERT_TRUE(gui::waitFor("enterPressed", [&] { return count("enterPressed") == 3; }));
    EXPECT_EQ(panel_->calls.back(), (Call{"enterPressed", secret->GetId()}));
    EXPECT_EQ(secret->GetValue(), "pw");

    gui::clickOn(notes);
    ASSERT_TRUE(gui::waitForFocus(notes));
    // Cleared after the click, because leaving the password field records a focus loss that would
    // otherwise make the list non-empty.
    panel_->calls.clear();
    gui::typeText(notes, "a");
    gui::pressKey(notes, WXK_RETURN);
    gui::typeText(notes, "b");
    // Enter in this field inserts a newline between "a" and "b".
    ASSERT_TRUE(gui::waitFor("a new line", [&] { return notes->GetValue() == "a\nb"; }));
    EXPECT_TRUE(panel_->calls.empty()); // Enter in a multi-line field calls nobody
    gui::saveScreenshot("ui_enter_fields", frame_);
}

// Three button forms: one with only an id reports to its parent panel, one with a listener reports
// there, and one with a null listener reports nowhere.
TEST_F(ControlsTest, ButtonsReportTheirCreatorsIdToTheirListener) {
    Button* save = place(new Button(panel_, 10001), 20, 20, 80, 20);
    save->SetLabel("Save");
    RecordingListener view;
    Button* toggle = place(new Button(panel_, &view, 7), 120, 20, 16, 16);
    toggle->SetLabel("-");
    Button* mute = place(new Button(panel_, nullptr, 10002), 170, 20, 20, 20);
    mute->SetLabel(">");
    show();
    gui::saveScreenshot("ui_buttons", frame_);
    // Small buttons still show their labels.
    EXPECT_TRUE(gui::waitFor("the label of the 16 pixel button",
                             [&] { return darkestLevel(toggle) < 100; }));
    // A darkest level under 100 means some dark label pixels were drawn inside the small button.
    EXPECT_TRUE(
        gui::waitFor("the label of the 20 pixel button", [&] { return darkestLevel(mute) < 100; }));

    gui::clickOn(save);
    ASSERT_TRUE(gui::waitFor("the save click", [&] { return !panel_->calls.empty(); }));
    EXPECT_EQ(panel_->calls, (std::vector<Call>{{"buttonClicked", 10001}}));

    gui::clickOn(toggle);
    ASSERT_TRUE(gui::waitFor("the toggle click", [&] { return !view.calls.empty(); }));
    EXPECT_EQ(view.calls, (std::vector<Call>{{"buttonClicked", 7}}));

    // A button without listener does nothing (and does not crash).
    gui::clickOn(mute);
    // Clicks are handled in order, so once the second save click has arrived the mute click has
    // been handled too. Two panel calls and one view call show that it reached neither.
    gui::clickOn(save); // a later click proves the first one was processed
    ASSERT_TRUE(gui::waitFor("the second save click", [&] { return panel_->calls.size() == 2; }));
    EXPECT_EQ(panel_->calls.back(), (Call{"buttonClicked", 10001}));
    EXPECT_EQ(view.calls.size(), 1u);
}

// Every checkbox reports the same id 10006, whatever label it has.
TEST_F(ControlsTest, EveryCheckboxReports10006) {
    Checkbox* first = place(new Checkbox(panel_), 20, 20, 200, 24);
    first->SetLabel("Week submitted");
    Checkbox* second = place(new Checkbox(panel_), 20, 60, 200, 24);
    second->SetLabel("Automatic updates");
    show();

    // The click lands 8 pixels in from the left at mid-height of the 24-pixel row. Each click is
    // awaited before the next so that each one is counted separately.
    gui::clickOn(first, wxPoint(8, 12));
    ASSERT_TRUE(gui::waitFor("the first click", [&] { return panel_->calls.size() == 1; }));
    gui::clickOn(second, wxPoint(8, 12));
    ASSERT_TRUE(gui::waitFor("the second click", [&] { return panel_->calls.size() == 2; }));
    gui::clickOn(second, wxPoint(8, 12));
    ASSERT_TRUE(gui::waitFor("the third click", [&] { return panel_->calls.size() == 3; }));

    const Call expected{"checkboxClicked", 10006};
    EXPECT_EQ(panel_->calls, (std::vector<Call>{expected, expected, expected}));
    // The owner tells them apart by their states only.
    EXPECT_TRUE(first->GetValue());
    EXPECT_FALSE(second->GetValue());
    gui::saveScreenshot("ui_checkboxes", frame_);
}

} // namespace
