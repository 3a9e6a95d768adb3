// The Radiance options popup on the real main window: its text fields show
// the texts the export fills in whole, judged by the ink in each field.
#include "objects/program_exit.h"
#include "app/main_window_fixture.h"

#include <X11/Xaw/AsciiText.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>
#include <vector>

#include "export/radiance.h"
#include "export_dialogs/radiance_dialog.h"
#include "files/scene_fixture.h"
#include "support/field_ink.h"
#include "support/modal_driver.h"
#include "support/window_placement.h"

namespace {

class RadianceDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        Program_Exit_Reset();
        Reset_Scene_State();
        Window_Info_Reset();
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Radiance_Options_Reset(&current_scene);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        Radiance_Options_Reset(&current_scene);
        Reset_Scene_State();
        Window_Info_Reset();
        Program_Exit_Reset();
    }
};

// The columns of a widget's window that hold ink (pixels unlike its
// background): the first and the last, both -1 when there is none.
void Ink_Columns(Widget w, int *first, int *last) {
    *first = *last = -1;
    Dimension width = 0, height = 0;
    Pixel background = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNbackground, &background, NULL);
    XSync(XtDisplay(w), False);
    XImage *image = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, width, height, AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image);
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++)
            if (XGetPixel(image, x, y) != background) {
                if (*first < 0) *first = x;
                *last = x;
                break;
            }
    XDestroyImage(image);
}

// The text as the popup shows it ends inside the field: drawn with the
// field's font and margins in a field far wider, its ink stops short of the
// field's right margin; and the field shows its last character, since
// without it the ink differs.
void Expect_Shown_Whole(XtAppContext app, Widget field, const std::string &text) {
    SCOPED_TRACE(std::string(XtName(field)) + " showing \"" + text + "\"");
    Dimension width = 0, height = 0;
    Position left_margin = 0, right_margin = 0;
    XFontStruct *font = NULL;
    XtVaGetValues(field, XtNwidth, &width, XtNheight, &height, XtNleftMargin, &left_margin,
                  XtNrightMargin, &right_margin, XtNfont, &font, NULL);
    Widget probe_shell = XtVaCreatePopupShell("probeShell", overrideShellWidgetClass,
                                              XtParent(XtParent(field)), XtNx, 0, XtNy, 0, NULL);
    Widget probe = XtVaCreateManagedWidget("probe", asciiTextWidgetClass, probe_shell, XtNstring,
                                           text.c_str(), XtNwidth, (Dimension)(width + 600),
                                           XtNheight, height, XtNfont, font, XtNleftMargin,
                                           left_margin, XtNrightMargin, right_margin, NULL);
    XtPopup(probe_shell, XtGrabNone);
    ASSERT_TRUE(kivo_test::WaitViewable(app, XtDisplay(field), probe_shell));
    kivo_test::Pump(app, XtDisplay(field));
    int first, last;
    Ink_Columns(probe, &first, &last);
    XtDestroyWidget(probe_shell);
    kivo_test::Pump(app, XtDisplay(field));
    EXPECT_GE(last, 0) << "no ink at all";
    EXPECT_LT(last, (int)width - right_margin)
        << "the text needs " << last + 1 + right_margin << " pixels of the field's " << width;
    kivo_test::ExpectFieldShowsText(app, field, text.substr(0, text.size() - 1).c_str(),
                                    text.c_str());
}

// Which pixels of the first columns of a widget's window hold ink.
std::vector<bool> Ink_Mask(Widget w, int columns) {
    std::vector<bool> mask;
    Dimension width = 0, height = 0;
    Pixel background = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNbackground, &background, NULL);
    if (columns > (int)width) columns = width;
    XSync(XtDisplay(w), False);
    XImage *image = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, columns, height, AllPlanes, ZPixmap);
    if (!image) return mask;
    for (int x = 0; x < columns; x++)
        for (int y = 0; y < height; y++) mask.push_back(XGetPixel(image, x, y) != background);
    XDestroyImage(image);
    return mask;
}

int Text_Width(Widget field, const std::string &text) {
    XFontStruct *font = NULL;
    XtVaGetValues(field, XtNfont, &font, NULL);
    return font ? XTextWidth(font, text.c_str(), (int)text.size()) : 0;
}

// Whether the field's columns from `from` to `columns` show what the text
// drawn from its start shows in a field of the same size, font and margins
// (a caret at the text's start or end is left out by the columns chosen).
bool Shows_From_Start(XtAppContext app, Widget field, const std::string &text, int from,
                      int columns) {
    Dimension width = 0, height = 0;
    Position left_margin = 0, right_margin = 0;
    XFontStruct *font = NULL;
    XtVaGetValues(field, XtNwidth, &width, XtNheight, &height, XtNleftMargin, &left_margin,
                  XtNrightMargin, &right_margin, XtNfont, &font, NULL);
    Widget probe_shell = XtVaCreatePopupShell("probeShell", overrideShellWidgetClass,
                                              XtParent(XtParent(field)), XtNx, 0, XtNy, 0, NULL);
    Widget probe = XtVaCreateManagedWidget(
        "probe", asciiTextWidgetClass, probe_shell, XtNstring, text.c_str(), XtNwidth, width,
        XtNheight, height, XtNfont, font, XtNleftMargin, left_margin, XtNrightMargin, right_margin,
        XtNdisplayCaret, False, NULL);
    XtPopup(probe_shell, XtGrabNone);
    bool up = kivo_test::WaitViewable(app, XtDisplay(field), probe_shell);
    kivo_test::Pump(app, XtDisplay(field));
    std::vector<bool> expected = Ink_Mask(probe, columns), shown = Ink_Mask(field, columns);
    XtDestroyWidget(probe_shell);
    kivo_test::Pump(app, XtDisplay(field));
    long ink = 0, differ = 0;
    for (size_t i = (size_t)from * height; i < expected.size() && i < shown.size(); i++) {
        ink += expected[i];
        differ += expected[i] != shown[i];
    }
    bool ok = up && ink > 0 && expected.size() == shown.size() && differ == 0;
    if (!ok)
        ADD_FAILURE() << XtName(field) << " (" << width << " wide) does not show \"" << text
                      << "\" from its start: " << differ << " of " << ink
                      << " ink pixels differ in its first " << columns << " columns";
    return ok;
}

// Shows_From_Start over the text but its last character.
bool Shows_Whole(XtAppContext app, Widget field, const std::string &text) {
    Position left_margin = 0;
    XtVaGetValues(field, XtNleftMargin, &left_margin, NULL);
    return Shows_From_Start(app, field, text, 0,
                            left_margin + Text_Width(field, text.substr(0, text.size() - 1)));
}

Dimension Width_Of(Widget w) {
    XWindowAttributes a;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) ? a.width : 0;
}

// Clicks right of the field's text (the caret goes to its end) and types.
void Type_At_End(XtAppContext app, Widget field, const std::string &text) {
    Display *display = XtDisplay(field);
    kivo_test::Click(display, XtWindow(field), Width_Of(field) - 3, 4);
    kivo_test::Pump(app, display, 20);
    for (char c : text) {
        char one[2] = {c, 0};
        kivo_test::TypeText(display, one);
        kivo_test::Pump(app, display, 5, 200);
    }
    kivo_test::Pump(app, display);
}

void Click_Button(XtAppContext app, Widget shell, const char *name) {
    Widget button = XtNameToWidget(shell, name);
    ASSERT_NE(button, nullptr);
    kivo_test::Click(XtDisplay(button), XtWindow(button), 4, 4);
    kivo_test::Pump(app, XtDisplay(button), 20);
}

TEST_F(RadianceDialogTest, FieldsShowTheirTextsWhole) {
    // The empty scene's zone, then a box of wider numbers.
    const char *zones[] = {nullptr, "-12.346 12.346 -1.2346e+05 1.2346e+05 -0.5 0.5"};
    for (const char *zone : zones) {
        if (zone) {
            Set_Radiance_Options(&current_scene, 1, zone, "", 1, 2, 1, "0");
        } else {
            Radiance_Scene_Extent(nullptr);
        }
        std::string shown_zone = current_scene.radiance_options.zone_text;
        int asked = -1;
        kivo_test::ModalDriver driver(app(), [] { Radiance_Cancel_Callback(NULL, NULL, NULL); });
        driver.Run({[&] {
                       Widget shell = Radiance_Dialog_Shell();
                       if (!kivo_test::Viewable(shell)) return false;
                       Expect_Shown_Whole(
                           app(), XtNameToWidget(shell, "radianceExportForm.radianceZoneText"),
                           shown_zone);
                       Expect_Shown_Whole(
                           app(), XtNameToWidget(shell, "radianceExportForm.radianceIndText"), "0");
                       Radiance_Export_Callback(NULL, NULL, NULL);
                       return true;
                   }},
                   [&] { asked = Ask_Radiance_Options(); });
        EXPECT_EQ(1, asked);
        if (!zone) {
            EXPECT_EQ("-1 1 -1 1 -1 1", shown_zone);
        }
    }
}

// Typed texts: a field widens as it fills and shows the whole text; past the
// screen's edge it scrolls and shows the caret and the text before it.
// Reopened after "Export" or "Cancel", each field shows what it holds from
// its start.
TEST_F(RadianceDialogTest, TypedTextsShowWhileTypedAndFromTheStartWhenReopened) {
    Set_Radiance_Options(&current_scene, 1, "", "1.5", 1, 2, 1, "2");
    const std::string exposure_typed = " typed here, long enough to widen it";  // 37 in all
    const std::string indirect_typed = "?890123456789012345";                   // 20 in all
    const std::string long_typed(260, '7');
    Display *dpy = display();
    auto field = [](const char *name) {
        return XtNameToWidget(Radiance_Dialog_Shell(),
                              (std::string("radianceExportForm.") + name).c_str());
    };
    // Each round: what to do while the popup is up, then the button.
    struct Round {
        const char *what;
        std::function<void()> while_up;
        const char *button;
        int answer;
    };
    std::string exposure = "1.5", indirect = "2";
    std::vector<Round> rounds = {
        {"typing two texts that fit",
         [&] {
             Widget e = field("radianceExpText"), i = field("radianceIndText");
             Dimension e_made = Width_Of(e), i_made = Width_Of(i);
             Type_At_End(app(), e, exposure_typed);
             Type_At_End(app(), i, indirect_typed);
             EXPECT_GT(Width_Of(e), e_made);
             EXPECT_GT(Width_Of(i), i_made);
             Shows_Whole(app(), e, exposure + exposure_typed);
             Shows_Whole(app(), i, indirect + indirect_typed);
             printf("  typed: EXPOSURE %d px (made %d), INDIRECT %d px (made %d)\n", Width_Of(e),
                    e_made, Width_Of(i), i_made);
         },
         "radianceExportForm.radianceExportButton", 1},
        {"reopened after Export, then typing past the screen's edge",
         [&] {
             exposure += exposure_typed;
             indirect += indirect_typed;
             Widget e = field("radianceExpText"), i = field("radianceIndText");
             Shows_Whole(app(), e, exposure);
             Shows_Whole(app(), i, indirect);
             Type_At_End(app(), i, long_typed);
             // As wide as the screen lets it be, the caret in sight with the
             // text before it.
             kivo_test::Box box = kivo_test::ScreenBox(i);
             int screen = WidthOfScreen(XtScreen(i));
             EXPECT_LE(box.x + box.width, screen);
             EXPECT_GE(box.x + box.width, screen - 20);
             int first = -1, last = -1;
             Ink_Columns(i, &first, &last);
             Position left_margin = 0, right_margin = 0;
             XtVaGetValues(i, XtNleftMargin, &left_margin, XtNrightMargin, &right_margin, NULL);
             int digit = Text_Width(i, "7");
             EXPECT_LE(first, left_margin + digit) << "the text before the caret is not shown";
             EXPECT_GE(last, box.width / 2) << "the caret is not in the field's right half";
         },
         "radianceExportForm.radianceCancelButton", 0},
        {"reopened after Cancel, then typing past the screen's edge",
         [&] {
             Widget e = field("radianceExpText"), i = field("radianceIndText");
             Shows_Whole(app(), e, exposure);
             Shows_Whole(app(), i, indirect);
             Type_At_End(app(), e, long_typed);
         },
         "radianceExportForm.radianceExportButton", 1},
        {"reopened with a text wider than the screen",
         [&] {
             exposure += long_typed;
             Widget e = field("radianceExpText");
             // The caret is at the start.
             Position left_margin = 0;
             XtVaGetValues(e, XtNleftMargin, &left_margin, NULL);
             Shows_From_Start(app(), e, exposure, left_margin + Text_Width(e, "1.") + 1, 160);
             Shows_Whole(app(), field("radianceIndText"), indirect);
         },
         "radianceExportForm.radianceCancelButton", 0},
    };
    for (Round &round : rounds) {
        SCOPED_TRACE(round.what);
        // The popup opens near the screen's left edge, with room to widen.
        kivo_test::MoveTo(dpy, DefaultRootWindow(dpy), 200, 300);
        int asked = -1;
        kivo_test::ModalDriver driver(app(), [] { Radiance_Cancel_Callback(NULL, NULL, NULL); });
        driver.Run({[&] {
                       if (!kivo_test::Viewable(Radiance_Dialog_Shell())) return false;
                       kivo_test::Pump(app(), dpy);
                       round.while_up();
                       Click_Button(app(), Radiance_Dialog_Shell(), round.button);
                       return true;
                   }},
                   [&] { asked = Ask_Radiance_Options(); });
        EXPECT_EQ(round.answer, asked);
    }
    EXPECT_EQ(exposure, current_scene.radiance_options.exposure_text);
    EXPECT_EQ(indirect, current_scene.radiance_options.indirect_text);
}

}  // namespace
