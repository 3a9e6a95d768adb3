// The Radiance options popup on the real main window: its text fields show
// the texts the export fills in whole, judged by the ink in each field.
#include "objects/program_exit.h"
#include "app/main_window_fixture.h"

#include <X11/Xaw/AsciiText.h>
#include <X11/Xutil.h>

#include <string>

#include "export/radiance.h"
#include "export/radiance_dialog.h"
#include "files/scene_fixture.h"
#include "support/field_ink.h"
#include "support/modal_driver.h"

namespace {

class RadianceDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        Program_Exit_Reset();
        Reset_Scene_State();
        Window_Info_Reset();
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Radiance_Options_Reset();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        Radiance_Options_Reset();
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

TEST_F(RadianceDialogTest, FieldsShowTheirTextsWhole) {
    // The empty scene's zone, then a box of wider numbers.
    const char *zones[] = {nullptr, "-12.346 12.346 -1.2346e+05 1.2346e+05 -0.5 0.5"};
    for (const char *zone : zones) {
        if (zone) {
            Set_Radiance_Options(1, zone, "", 1, 2, 1, "0");
        } else {
            Radiance_Scene_Extent(nullptr);
        }
        std::string shown_zone = radiance_options.zone_text;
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

}  // namespace
