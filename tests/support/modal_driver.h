// Drives modal dialogs from timers that the dialogs' own event loops fire:
// each step is tried once per tick until it reports that what it waited for
// was there and it acted. When the steps time out, end_dialogs answers
// whatever dialog is up, so that a failing test still returns.
#ifndef KIVO_TESTS_SUPPORT_MODAL_DRIVER_H
#define KIVO_TESTS_SUPPORT_MODAL_DRIVER_H

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace kivo_test {

// A step returns false while what it waits for is not there yet.
using Step = std::function<bool()>;

inline bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// What the fallback of a ModalDriver does with a dialog a test left up:
// calls the callbacks of the first shown button (or toggle) of the list.
// False when none of them is shown.
inline bool Press_First_Shown(std::initializer_list<Widget> buttons) {
    for (Widget w : buttons) {
        if (!Viewable(w)) continue;
        XtCallCallbacks(w, XtNcallback, NULL);
        return true;
    }
    return false;
}

class ModalDriver {
public:
    ModalDriver(XtAppContext app, std::function<void()> end_dialogs, int tick_ms = 60,
                int max_ticks = 200)
        : app_(app),
          end_dialogs_(std::move(end_dialogs)),
          tick_ms_(tick_ms),
          max_ticks_(max_ticks) {}
    ~ModalDriver() {
        if (pending_) XtRemoveTimeOut(pending_);
    }

    // Runs the steps from timers while body (a call that opens the dialog) runs;
    // fails the test when the steps did not all run or the dialog had to be
    // ended by force.
    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        steps_ = std::move(steps);
        next_ = 0;
        ticks_ = 0;
        forced_ = false;
        pending_ = XtAppAddTimeOut(app_, tick_ms_, Tick, this);
        body();
        if (pending_) XtRemoveTimeOut(pending_);
        pending_ = 0;
        EXPECT_FALSE(forced_) << "the dialog did not end as driven (step " << next_ << ")";
        EXPECT_EQ(steps_.size(), next_) << "the dialog ended before all its steps";
    }

private:
    static void Tick(XtPointer data, XtIntervalId *) {
        ModalDriver *d = static_cast<ModalDriver *>(data);
        d->pending_ = 0;
        d->ticks_++;
        if (d->ticks_ > d->max_ticks_) {
            d->forced_ = true;
            d->end_dialogs_();
        } else if (d->next_ < d->steps_.size()) {
            if (d->steps_[d->next_]()) d->next_++;
        }
        if (d->ticks_ < d->max_ticks_ + 60)
            d->pending_ = XtAppAddTimeOut(d->app_, d->tick_ms_, Tick, d);
    }

    XtAppContext app_;
    std::function<void()> end_dialogs_;
    int tick_ms_;
    int max_ticks_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int ticks_ = 0;
    bool forced_ = false;
    XtIntervalId pending_ = 0;
};

// Ends the error popup or the file selector, whichever is up.
inline void End_File_Dialogs(Widget top) {
    const char *buttons[] = {"Error.errDialog.Acknowledge", "fileShell.fileForm.fileCancel"};
    for (const char *name : buttons) {
        Widget w = XtNameToWidget(top, name);
        if (Viewable(w)) {
            XtCallCallbacks(w, XtNcallback, NULL);
            return;
        }
    }
}

}  // namespace kivo_test

#endif
