// The View widget: desired size kept on creation, on resource changes and in
// geometry negotiation with its parent, and exposures reported through the
// exposeCallback list.
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Viewport.h>

#include "widgets/View.h"
#include "widgets/ViewP.h"

namespace {

class ViewWidgetTest : public XFixture {
protected:
    // Colours for the views this suite builds, as the program gives them
    // through its resource files.
    String *FallbackResources() override {
        static String fallbacks[] = {
            (String) "*resourced.foreground: red",
            (String) "*resourced.background: blue",
            nullptr,
        };
        return fallbacks;
    }

    // A View of the given size and desired size in the shell.
    Widget MakeView(Widget parent, const char *name, Dimension width, Dimension height,
                    Dimension desired_width, Dimension desired_height, Boolean maintain) {
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XtNwidth, width);
        n++;
        XtSetArg(args[n], XtNheight, height);
        n++;
        XtSetArg(args[n], XtNdesiredWidth, desired_width);
        n++;
        XtSetArg(args[n], XtNdesiredHeight, desired_height);
        n++;
        XtSetArg(args[n], XtNmaintainSize, maintain);
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        return XtCreateManagedWidget(name, viewWidgetClass, parent, args, n);
    }

    // A 200x150 Athena Viewport with both scroll bars allowed, as the windows
    // hold their views.
    Widget MakeScroller() {
        Arg args[4];
        Cardinal n = 0;
        XtSetArg(args[n], XtNwidth, 200);
        n++;
        XtSetArg(args[n], XtNheight, 150);
        n++;
        XtSetArg(args[n], XtNallowHoriz, True);
        n++;
        XtSetArg(args[n], XtNallowVert, True);
        n++;
        return XtCreateManagedWidget("viewport", viewportWidgetClass, top(), args, n);
    }

    static void Size(Widget w, Dimension *width, Dimension *height) {
        XtVaGetValues(w, XtNwidth, width, XtNheight, height, nullptr);
    }
};

TEST_F(ViewWidgetTest, CreatedWithMaintainSizeTakesTheDesiredSize) {
    Widget kept = MakeView(top(), "kept", 50, 60, 400, 300, True);
    Widget free_view = MakeView(top(), "free", 50, 60, 400, 300, False);
    Dimension w, h;
    Size(kept, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    Size(free_view, &w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 60);
}

TEST_F(ViewWidgetTest, DesiredSizeChangesInsideAScrollingViewport) {
    Widget scroller = MakeScroller();
    Widget view = MakeView(scroller, "view", 100, 80, 400, 300, True);
    RealizeAndWait(top());
    Dimension w, h;
    Size(view, &w, &h);
    EXPECT_EQ(w, 400) << "the viewport must let the view be larger than itself";
    EXPECT_EQ(h, 300);

    XtVaSetValues(view, XtNdesiredWidth, 500, XtNdesiredHeight, 350, nullptr);
    Pump();
    Size(view, &w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 350);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(view), &attributes));
    EXPECT_EQ(attributes.width, 500);
    EXPECT_EQ(attributes.height, 350);

    // While the size is not maintained only the resources change.
    XtVaSetValues(view, XtNmaintainSize, False, nullptr);
    XtVaSetValues(view, XtNdesiredWidth, 260, XtNdesiredHeight, 210, nullptr);
    Pump();
    Size(view, &w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 350);
    Dimension dw, dh;
    XtVaGetValues(view, XtNdesiredWidth, &dw, XtNdesiredHeight, &dh, nullptr);
    EXPECT_EQ(dw, 260);
    EXPECT_EQ(dh, 210);

    // Switching it on applies the stored desired size at once.
    XtVaSetValues(view, XtNmaintainSize, True, nullptr);
    Pump();
    Size(view, &w, &h);
    EXPECT_EQ(w, 260);
    EXPECT_EQ(h, 210);

    // The desired size is applied only when it or maintainSize changes, so
    // another resource change leaves an explicit size alone.
    XtVaSetValues(view, XtNwidth, 300, nullptr);
    Size(view, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 210);
}

struct GeometryCase {
    const char *what;
    Boolean maintain;
    XtGeometryMask mode;
    Dimension width, height;
    XtGeometryResult expected;
};

TEST_F(ViewWidgetTest, QueryGeometryAnswers) {
    const GeometryCase cases[] = {
        {"maintained, desired size proposed", True, CWWidth | CWHeight, 400, 300, XtGeometryYes},
        {"maintained, other size proposed", True, CWWidth | CWHeight, 200, 100, XtGeometryAlmost},
        {"maintained, desired width only", True, CWWidth, 400, 0, XtGeometryYes},
        {"maintained, other width only", True, CWWidth, 401, 0, XtGeometryAlmost},
        {"maintained, desired height only", True, CWHeight, 0, 300, XtGeometryYes},
        {"maintained, other height only", True, CWHeight, 0, 299, XtGeometryAlmost},
        {"maintained, position only", True, CWX | CWY, 0, 0, XtGeometryYes},
        {"free, any size", False, CWWidth | CWHeight, 123, 45, XtGeometryYes},
        {"free, width only", False, CWWidth, 7, 0, XtGeometryYes},
        {"free, nothing", False, 0, 0, 0, XtGeometryYes},
    };
    for (const GeometryCase &c : cases) {
        // Created free at 50x60 so that the desired size differs from the current one.
        Widget view = MakeView(top(), "query", 50, 60, 400, 300, False);
        if (c.maintain) {
            ViewWidget vw = (ViewWidget)view;
            vw->view.maintain_size = True;  // without taking the size yet
        }
        XtWidgetGeometry proposed = {}, preferred = {};
        proposed.request_mode = c.mode;
        proposed.width = c.width;
        proposed.height = c.height;
        EXPECT_EQ(XtQueryGeometry(view, &proposed, &preferred), c.expected) << c.what;
        if (c.maintain) {
            EXPECT_EQ(preferred.request_mode & (CWWidth | CWHeight),
                      static_cast<XtGeometryMask>(CWWidth | CWHeight))
                << c.what;
            EXPECT_EQ(preferred.width, 400) << c.what;
            EXPECT_EQ(preferred.height, 300) << c.what;
        }
        XtDestroyWidget(view);
    }
}

TEST_F(ViewWidgetTest, QueryGeometrySaysNoWhenAlreadyAtTheDesiredSize) {
    Widget view = MakeView(top(), "at_size", 50, 60, 400, 300, True);
    XtWidgetGeometry proposed = {}, preferred = {};
    proposed.request_mode = CWWidth | CWHeight;
    proposed.width = 640;
    proposed.height = 480;
    EXPECT_EQ(XtQueryGeometry(view, &proposed, &preferred), XtGeometryNo);
    EXPECT_EQ(preferred.width, 400);
    EXPECT_EQ(preferred.height, 300);
}

TEST_F(ViewWidgetTest, ZeroDesiredSizeLeavesTheSizeAlone) {
    // A window may ask to keep its size before it knows one; the view must
    // still be realizable.
    Widget scroller = MakeScroller();
    Widget view = MakeView(scroller, "unset", 180, 120, 0, 0, True);
    Dimension w, h;
    Size(view, &w, &h);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 120);
    RealizeAndWait(top());
    XtWidgetGeometry proposed = {}, preferred = {};
    proposed.request_mode = CWWidth | CWHeight;
    proposed.width = 90;
    proposed.height = 70;
    EXPECT_EQ(XtQueryGeometry(view, &proposed, &preferred), XtGeometryYes);

    // A desired width alone is kept; the height stays the widget's own.
    XtVaSetValues(view, XtNdesiredWidth, 300, nullptr);
    Pump();
    Size(view, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_GT(h, 0);
}

struct ExposeCount {
    int calls = 0;
    XtPointer call_data = (XtPointer)1;
};

void Count_Expose(Widget, XtPointer client, XtPointer call) {
    ExposeCount *count = static_cast<ExposeCount *>(client);
    count->calls++;
    count->call_data = call;
}

TEST_F(ViewWidgetTest, ExposuresCallTheExposeCallbacks) {
    Widget view = MakeView(top(), "exposed", 120, 90, 0, 0, False);
    ExposeCount count;
    XtAddCallback(view, XtNexposeCallback, Count_Expose, &count);
    RealizeAndWait(top());
    Pump();
    EXPECT_GE(count.calls, 1) << "mapping the window exposes it";
    EXPECT_EQ(count.call_data, nullptr);

    // A covering window that goes away exposes the view again; the pieces of
    // one exposure come as one call.
    int before = count.calls;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    Window cover = XCreateWindow(display(), XtWindow(view), 10, 10, 60, 40, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display(), cover);
    Pump();
    XDestroyWindow(display(), cover);
    Pump();
    EXPECT_EQ(count.calls, before + 1);

    before = count.calls;
    XClearArea(display(), XtWindow(view), 0, 0, 10, 10, True);
    XClearArea(display(), XtWindow(view), 50, 50, 10, 10, True);
    Pump();
    EXPECT_GE(count.calls, before + 1);
    EXPECT_LE(count.calls, before + 2);
}

TEST_F(ViewWidgetTest, ColoursComeFromTheResources) {
    Widget view = MakeView(top(), "resourced", 20, 20, 0, 0, False);
    ViewWidget vw = (ViewWidget)view;
    EXPECT_EQ(vw->view.foreground, NamedPixel("red"));
    EXPECT_EQ(vw->view.background, NamedPixel("blue"));
    EXPECT_EQ(vw->core.background_pixel, NamedPixel("blue"));
    Pixel fg = 0;
    XtVaGetValues(view, XtNforeground, &fg, nullptr);
    EXPECT_EQ(fg, NamedPixel("red"));

    Widget plain = MakeView(top(), "plain", 20, 20, 0, 0, False);
    ViewWidget pw = (ViewWidget)plain;
    EXPECT_EQ(pw->view.background, pw->core.background_pixel);
    EXPECT_NE(pw->view.foreground, pw->view.background);
}

}  // namespace
