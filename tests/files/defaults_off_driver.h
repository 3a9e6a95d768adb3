// Drives modal dialogs from timers that the dialogs' own event loops fire:
// each step is tried once per tick until it reports that what it waited for
// was there and it acted. Used by the defaults and OFF dialog tests.
#ifndef KIVO_TESTS_FILES_DEFAULTS_OFF_DRIVER_H
#define KIVO_TESTS_FILES_DEFAULTS_OFF_DRIVER_H

#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <functional>
#include <vector>

namespace defaults_off_test {

using Step = std::function<bool()>;

inline bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

class ModalDriver {
public:
    // end_dialogs answers whatever dialog is up when the steps time out, so
    // that a failing test still returns.
    ModalDriver(XtAppContext app, std::function<void()> end_dialogs)
        : app_(app), end_dialogs_(std::move(end_dialogs)) {}
    ~ModalDriver() {
        if (pending_) XtRemoveTimeOut(pending_);
    }

    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        steps_ = std::move(steps);
        next_ = 0;
        ticks_ = 0;
        forced_ = false;
        pending_ = XtAppAddTimeOut(app_, kTickMs, Tick, this);
        body();
        if (pending_) XtRemoveTimeOut(pending_);
        pending_ = 0;
        EXPECT_FALSE(forced_) << "the dialog did not end as driven (step " << next_ << ")";
        EXPECT_EQ(steps_.size(), next_) << "the dialog ended before all its steps";
    }

private:
    static const int kTickMs = 50;
    static const int kMaxTicks = 200;

    static void Tick(XtPointer data, XtIntervalId *) {
        ModalDriver *d = static_cast<ModalDriver *>(data);
        d->pending_ = 0;
        d->ticks_++;
        if (d->ticks_ > kMaxTicks) {
            d->forced_ = true;
            d->end_dialogs_();
        } else if (d->next_ < d->steps_.size()) {
            if (d->steps_[d->next_]()) d->next_++;
        }
        if (d->ticks_ < kMaxTicks + 60) d->pending_ = XtAppAddTimeOut(d->app_, kTickMs, Tick, d);
    }

    XtAppContext app_;
    std::function<void()> end_dialogs_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int ticks_ = 0;
    bool forced_ = false;
    XtIntervalId pending_ = 0;
};

}  // namespace defaults_off_test

#endif
